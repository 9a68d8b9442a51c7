#pragma once
#include "core/ScriptEnum.h"

// The weapons, by index.
// Scripts read these constants in the table "enum" (see core/ScriptEnum.h).
#define WH_ENUM_WEAPON_CLASSES(X) \
    X(WEAPON_CHAINSAW, 0) \
    X(WEAPON_LAWNMOWER, 1) \
    X(WEAPON_PISTOL, 2) \
    X(WEAPON_SHOTGUN, 3) \
    X(WEAPON_AASHOTGUN, 4) \
    X(WEAPON_FLAMETHROWER, 5) \
    X(WEAPON_ROCKETLAUNCHER, 6) \
    X(WEAPON_AK47, 7) \
    X(WEAPON_GRENADE, 8) \
    X(WEAPON_MINE, 9)

namespace Wyrmhollow {

enum WeaponClass : int
{
    WH_ENUM_WEAPON_CLASSES(WH_ENUMERATOR)
};

} // namespace Wyrmhollow
