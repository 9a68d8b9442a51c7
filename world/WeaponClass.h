#pragma once

namespace Wyrmhollow {

// The kinds of weapon as scripts name them (table "enum"). These are not the
// positions of the weapon inventory's slots: WeaponInventory maps them.
enum WeaponClass
{
    WEAPON_CHAINSAW = 0,
    WEAPON_LAWNMOWER = 1,
    WEAPON_PISTOL = 2,
    WEAPON_SHOTGUN = 3,
    WEAPON_AASHOTGUN = 4,
    WEAPON_FLAMETHROWER = 5,
    WEAPON_ROCKETLAUNCHER = 6,
    WEAPON_AK47 = 7,
    WEAPON_GRENADE = 8,
    WEAPON_MINE = 9
};

} // namespace Wyrmhollow
