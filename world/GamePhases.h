#pragma once
#include "core/ScriptEnum.h"

// The phases of a level, in the order they are played.
// Scripts read these constants in the table "enum" (see core/ScriptEnum.h).
#define WH_ENUM_GAME_PHASES(X) \
    X(GAMEPHASE_FINDBEACON, 1) \
    X(GAMEPHASE_DEFENDBEACON, 2) \
    X(GAMEPHASE_COLLECTDROP, 4) \
    X(GAMEPHASE_LASTFIGHT, 8)

namespace Wyrmhollow {

enum GamePhase : int
{
    WH_ENUM_GAME_PHASES(WH_ENUMERATOR)
};

} // namespace Wyrmhollow
