#pragma once

namespace Wyrmhollow {

// The state whose per-frame work the game loop runs, for the code that
// behaves differently in play, in pause and in the menus. While a game loop
// exists (GameLoopControl) its current state is read; otherwise the state
// last set, GAMESTATE_MAINMENU at first.
class CurrentGameState
{
public:
    static int get();
    static void set(int state);
};

} // namespace Wyrmhollow
