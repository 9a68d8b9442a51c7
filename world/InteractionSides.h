#pragma once
#include "core/ScriptEnum.h"

// The two sides of an interaction: which script hook an interaction calls
// ("_Source" or "_Target").
// Scripts read these constants in the table "enum" (see core/ScriptEnum.h).
#define WH_ENUM_INTERACTION_SIDES(X) \
    X(InteractionSource, 0) \
    X(InteractionTarget, 1)

namespace Wyrmhollow {

enum InteractionSide : int
{
    WH_ENUM_INTERACTION_SIDES(WH_ENUMERATOR)
};

} // namespace Wyrmhollow
