#pragma once
#include "core/ScriptEnum.h"

// Kinds of game object; bit flags except OBJECT_GENERAL and OBJECT_ZOMBIE, so
// a mask can test several at once.
// Scripts read these constants in the table "enum" (see core/ScriptEnum.h).
#define WH_ENUM_OBJECT_TYPES(X) \
    X(OBJECT_GENERAL, 0) \
    X(OBJECT_ZOMBIE, 1) \
    X(OBJECT_HERO, 16) \
    X(OBJECT_PROJECTILE, 32) \
    X(OBJECT_ITEM, 64) \
    X(OBJECT_DOOR, 128) \
    X(OBJECT_SPAWNPOINT, 256) \
    X(OBJECT_DROPPOINT, 512) \
    X(OBJECT_OBSTACLE, 1024)

namespace Wyrmhollow {

enum ObjectType : int
{
    WH_ENUM_OBJECT_TYPES(WH_ENUMERATOR)
};

} // namespace Wyrmhollow
