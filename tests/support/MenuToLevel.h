#pragma once
#include <functional>
#include <string>

namespace Wyrmhollow {
class GameLoop;
}

namespace Wyrmhollow::Testing {

// Plays a game loop from its main menu into the running level as a player
// gets there: asks for the name input, commits `name`, lets the loading
// screen, the level build and the ready screen pass, then starts the game.
// `frame` runs one frame of the loop (tests pass their clocked frame).
void playFromMenuToLevel(GameLoop& loop, const std::string& name,
                         const std::function<void()>& frame);

} // namespace Wyrmhollow::Testing
