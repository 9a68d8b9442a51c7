#pragma once

namespace Wyrmhollow {

// The kinds of ammunition (the int under AttrWeaponBulletType), one bit each;
// scripts see the same numbers in the table "enum".
enum BulletType
{
    BULLET_9MM = 1,
    BULLET_762MM = 2,
    BULLET_SHELL = 4,
    BULLET_GASOLINE = 8,
    BULLET_GRENADE = 16,
    BULLET_ROCKET = 32,
    BULLET_MELEE = 64,
    BULLET_MINE = 128
};

} // namespace Wyrmhollow
