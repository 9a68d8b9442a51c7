/*
 * Drives a game loop from its main menu into a started level, running one frame after each state
 * change in the order a player's inputs arrive.
 */
#include "tests/support/MenuToLevel.h"

#include "game/GameLoop.h"
#include "world/GameStates.h"

namespace Wyrmhollow::Testing {

void playFromMenuToLevel(GameLoop& loop, const std::string& name,
                         const std::function<void()>& frame)
{
    loop.setNextMenuState(GAMESTATE_NAMEINPUT);
    frame();
    loop.getPlayerNameInput() = name;
    loop.commitPlayerName(true);
    frame(); // the loading screen
    frame(); // the level
    frame(); // the ready screen
    loop.setNextState(GAMESTATE_STARTING);
    frame();
}

} // namespace Wyrmhollow::Testing
