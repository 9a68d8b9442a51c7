/*
 * Looks up the hero and the beacon for conditions and nodes, and measures the distance between two
 * objects. An installed function, kept in a function-local static, can answer in place of the
 * world's drop point.
 */
#include "ai/ConditionTargets.h"

#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "world/WorldManager.h"

#include <utility>

namespace Wyrmhollow::ConditionTargets {

namespace {
BeaconLookup& beaconLookup()
{
    static BeaconLookup lookup;
    return lookup;
}
} // namespace

GameObject* hero()
{
    return ObjectManager::getSingleton().findObject(0);
}

bool heroAlive()
{
    GameObject* object = hero();
    return object && object->getAttribute<int>(AttrHitPoints) > 0;
}

GameObject* beacon()
{
    // An empty std::function tests false, so installing an empty lookup falls back to the world's
    // drop point again.
    if (const BeaconLookup& lookup = beaconLookup())
        return lookup();
    WorldManager* world = WorldManager::getSingletonPtr();
    return world ? world->getSelectedDropPoint() : nullptr;
}

void setBeaconLookup(BeaconLookup lookup)
{
    beaconLookup() = std::move(lookup);
}

float distanceBetween(const GameObject* a, const GameObject* b)
{
    // Both pointers are dereferenced, so neither may be null. The result is the Euclidean length
    // between the two positions.
    return (a->getAttribute<Ogre::Vector3>(AttrPosition) -
            b->getAttribute<Ogre::Vector3>(AttrPosition))
        .length();
}

} // namespace Wyrmhollow::ConditionTargets
