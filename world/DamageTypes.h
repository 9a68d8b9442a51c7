#pragma once
#include "core/ScriptEnum.h"

// Kinds of damage a hit deals (bit flags).
// Scripts read these constants in the table "enum" (see core/ScriptEnum.h).
#define WH_ENUM_DAMAGE_TYPES(X) \
    X(DAMAGETYPE_NORMAL, 1) \
    X(DAMAGETYPE_PIERCING, 2) \
    X(DAMAGETYPE_EXPLODING, 4) \
    X(DAMAGETYPE_FIRE, 8)

namespace Wyrmhollow {

enum DamageType : int
{
    WH_ENUM_DAMAGE_TYPES(WH_ENUMERATOR)
};

} // namespace Wyrmhollow
