#pragma once

namespace Wyrmhollow {

// The state whose per-frame work the game loop runs, for the code that
// behaves differently in play, in pause and in the menus. The game loop
// writes it whenever it enters a state; before any loop has entered one it
// reads GAMESTATE_MAINMENU.
class CurrentGameState
{
public:
    static int get();
    static void set(int state);
};

} // namespace Wyrmhollow
