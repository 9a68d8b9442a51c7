#pragma once
#include "core/ScriptEnum.h"

// The states of the game (bit flags; GAMESTATE_GAMEOVER is the four ways a
// game can end).
// Scripts read these constants in the table "enum" (see core/ScriptEnum.h).
#define WH_ENUM_GAME_STATES(X) \
    X(GAMESTATE_MAINMENU, 1) \
    X(GAMESTATE_RUNNING, 2) \
    X(GAMESTATE_PAUSED, 4) \
    X(GAMESTATE_QUITTING, 8) \
    X(GAMESTATE_NAMEINPUT, 16) \
    X(GAMESTATE_INFOSCREEN_PRELOADING, 32) \
    X(GAMESTATE_INFOSCREEN_LOADING, 64) \
    X(GAMESTATE_INFOSCREEN_READY, 128) \
    X(GAMESTATE_STARTING, 256) \
    X(GAMESTATE_HERODEAD, 512) \
    X(GAMESTATE_BEACONDESTROYED, 1024) \
    X(GAMESTATE_PACKAGEMISSED, 2048) \
    X(GAMESTATE_GAMECOMPLETED, 4096) \
    X(GAMESTATE_GAMEOVER, 7680) \
    X(GAMESTATE_DESTROY, 8192) \
    X(GAMESTATE_CREDITS, 16384)

namespace Wyrmhollow {

enum GameState : int
{
    WH_ENUM_GAME_STATES(WH_ENUMERATOR)
};

} // namespace Wyrmhollow
