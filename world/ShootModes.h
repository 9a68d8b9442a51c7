#pragma once
#include "core/ScriptEnum.h"

// How a weapon fires while its trigger is held.
// Scripts read these constants in the table "enum" (see core/ScriptEnum.h).
#define WH_ENUM_SHOOT_MODES(X) \
    X(WEAPON_AUTOMATIC, 1) \
    X(WEAPON_SEMIAUTOMATIC, 2) \
    X(WEAPON_BURST, 4)

namespace Wyrmhollow {

enum ShootMode : int
{
    WH_ENUM_SHOOT_MODES(WH_ENUMERATOR)
};

} // namespace Wyrmhollow
