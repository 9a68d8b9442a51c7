#pragma once
#include "core/ScriptEnum.h"

// Kinds of ammunition (bit flags).
// Scripts read these constants in the table "enum" (see core/ScriptEnum.h).
#define WH_ENUM_BULLET_TYPES(X) \
    X(BULLET_9MM, 1) \
    X(BULLET_762MM, 2) \
    X(BULLET_SHELL, 4) \
    X(BULLET_GASOLINE, 8) \
    X(BULLET_GRENADE, 16) \
    X(BULLET_ROCKET, 32) \
    X(BULLET_MELEE, 64) \
    X(BULLET_MINE, 128)

namespace Wyrmhollow {

enum BulletType : int
{
    WH_ENUM_BULLET_TYPES(WH_ENUMERATOR)
};

} // namespace Wyrmhollow
