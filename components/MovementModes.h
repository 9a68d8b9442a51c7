#pragma once
#include "core/ScriptEnum.h"

// How fast an object moves: standing, walking or running.
// Scripts read these constants in the table "enum" (see core/ScriptEnum.h).
#define WH_ENUM_MOVEMENT_MODES(X) \
    X(Stand, 0) \
    X(Walk, 1) \
    X(Run, 2)

namespace Wyrmhollow {

enum MovementMode : int
{
    WH_ENUM_MOVEMENT_MODES(WH_ENUMERATOR)
};

} // namespace Wyrmhollow
