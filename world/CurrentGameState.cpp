#include "world/CurrentGameState.h"

#include "world/GameStates.h"

namespace Wyrmhollow {

namespace {
int currentState = GAMESTATE_MAINMENU;
}

int CurrentGameState::get()
{
    return currentState;
}

void CurrentGameState::set(int state)
{
    currentState = state;
}

} // namespace Wyrmhollow
