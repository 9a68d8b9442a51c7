#pragma once
#include "core/ScriptEnum.h"

// Physics collision groups (bit flags; COLLISION_PROJECTILE is both
// projectile groups).
// Scripts read these constants in the table "enum" (see core/ScriptEnum.h).
#define WH_ENUM_COLLISION_GROUPS(X) \
    X(COLLISION_NONE, 0) \
    X(COLLISION_DOOR, 8) \
    X(COLLISION_FLOOR, 16) \
    X(COLLISION_ENEMYSOFT, 32) \
    X(COLLISION_ENEMYHARD, 64) \
    X(COLLISION_HERO, 256) \
    X(COLLISION_PROP, 512) \
    X(COLLISION_PROJECTILENORMAL, 1024) \
    X(COLLISION_PROJECTILETHROWABLE, 2048) \
    X(COLLISION_PROJECTILE, 3072) \
    X(COLLISION_STATIC, 4096) \
    X(COLLISION_ITEM, 8192) \
    X(COLLISION_GHOSTOBJECT, 16384)

namespace Wyrmhollow {

enum CollisionGroup : int
{
    WH_ENUM_COLLISION_GROUPS(WH_ENUMERATOR)
};

// What the ground plane collides with: ENEMYSOFT, HERO, PROP, both
// projectile kinds and ITEM.
const int GroundCollisionMask = 12064;
// What a character controller's ghost collides with: DOOR, FLOOR,
// ENEMYSOFT, HERO, PROP and STATIC.
const int CharacterCollisionMask = 4920;

} // namespace Wyrmhollow
