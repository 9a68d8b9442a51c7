#include "world/CurrentGameState.h"

#include "core/GameLoopControl.h"
#include "world/GameStates.h"

namespace Wyrmhollow {

namespace {
int currentState = GAMESTATE_MAINMENU;
}

// While a game loop runs, its own state is the current one.
int CurrentGameState::get()
{
    if (const GameLoopControl* loop = GameLoopControl::get())
        return loop->getCurrentState();
    return currentState;
}

void CurrentGameState::set(int state)
{
    currentState = state;
}

} // namespace Wyrmhollow
