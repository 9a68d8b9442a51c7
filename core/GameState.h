#pragma once

namespace Wyrmhollow {

// The states of the game-state machine, as bit values (scripts see the same
// numbers in the table "enum").
enum GameState
{
    GAMESTATE_MAINMENU = 1,
    GAMESTATE_RUNNING = 2,
    GAMESTATE_PAUSED = 4,
    GAMESTATE_QUITTING = 8,
    GAMESTATE_NAMEINPUT = 16,
    GAMESTATE_INFOSCREEN_PRELOADING = 32,
    GAMESTATE_INFOSCREEN_LOADING = 64,
    GAMESTATE_INFOSCREEN_READY = 128,
    GAMESTATE_STARTING = 256,
    GAMESTATE_HERODEAD = 512,
    GAMESTATE_BEACONDESTROYED = 1024,
    GAMESTATE_PACKAGEMISSED = 2048,
    GAMESTATE_GAMECOMPLETED = 4096,
    GAMESTATE_DESTROY = 8192,
    GAMESTATE_CREDITS = 16384,
    GAMESTATE_GAMEOVER = 7680 // the four end screens; never a state of its own
};

} // namespace Wyrmhollow
