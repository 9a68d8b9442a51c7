/*
 * Turns a content file's keywords into a record's collision bits and object type, throwing Ogre's
 * exception for any keyword it does not know.
 */
#include "world/MeshData.h"

#include "components/CollisionGroups.h"
#include "core/Exceptions.h"
#include "world/ObjectTypes.h"

namespace Wyrmhollow {

void MeshData::parseCollisionType(const std::string& keyword)
{
    // Bits are ORed in, so several collision_type properties on one record add up; "none" is
    // accepted and changes nothing.
    if (keyword == "static")
        collisionFlags |= COLLISION_STATIC;
    else if (keyword == "item")
        collisionFlags |= COLLISION_ITEM;
    else if (keyword == "prop")
        collisionFlags |= COLLISION_PROP;
    else if (keyword == "floor")
        collisionFlags |= COLLISION_FLOOR;
    else if (keyword != "none")
        throwOgreException(0, "Unknown collision type + '" + keyword + "'!", "MeshData");
}

void MeshData::parseObjectType(const std::string& keyword)
{
    // Unlike the collision bits, the type is replaced, so the last object_type wins.
    if (keyword == "general" || keyword == "spawnpoint" || keyword == "droppoint")
        objectType = OBJECT_GENERAL;
    else if (keyword == "item")
        objectType = OBJECT_ITEM;
    else if (keyword == "door")
        objectType = OBJECT_DOOR;
    else
        throwOgreException(0, "Unknown object type + '" + keyword + "'!", "MeshData");
}

} // namespace Wyrmhollow
