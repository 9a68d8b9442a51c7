#pragma once

namespace Wyrmhollow {

// Collision filter bits of AttrCollisionType (an object's group) and
// AttrCollidesWith (its mask). Scripts see the same numbers in "enum".
enum CollisionGroup : int
{
    COLLISION_NONE = 0,
    COLLISION_DOOR = 8,
    COLLISION_FLOOR = 16,
    COLLISION_ENEMYSOFT = 32,
    COLLISION_ENEMYHARD = 64,
    COLLISION_HERO = 256,
    COLLISION_PROP = 512,
    COLLISION_PROJECTILENORMAL = 1024,
    COLLISION_PROJECTILETHROWABLE = 2048,
    COLLISION_PROJECTILE = 3072,
    COLLISION_STATIC = 4096,
    COLLISION_ITEM = 8192,
    COLLISION_GHOSTOBJECT = 16384,
};

// What the ground plane collides with: ENEMYSOFT, HERO, PROP, both
// projectile kinds and ITEM.
const int GroundCollisionMask = 12064;
// What a character controller's ghost collides with: DOOR, FLOOR,
// ENEMYSOFT, HERO, PROP and STATIC.
const int CharacterCollisionMask = 4920;

// Values of AttrObjectType that the engine itself tells apart.
const int OBJECT_PROJECTILE = 32;

} // namespace Wyrmhollow
