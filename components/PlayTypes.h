#pragma once
#include "core/ScriptEnum.h"

// How a music playlist plays.
// Scripts read these constants in the table "enum" (see core/ScriptEnum.h).
#define WH_ENUM_PLAY_TYPES(X) \
    X(PLAYTYPE_LOOP_SINGLE, 0) \
    X(PLAYTYPE_LOOP_GROUP, 1) \
    X(PLAYTYPE_SHUFFLE, 2)

namespace Wyrmhollow {

enum PlayType : int
{
    WH_ENUM_PLAY_TYPES(WH_ENUMERATOR)
};

} // namespace Wyrmhollow
