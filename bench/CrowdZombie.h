#pragma once
// The body of a zombie of the benchmarks' crowds: a box mesh with a character
// controller, a query ghost and avoid beams, colliding with the static world
// and the hero. Callers add what their crowd does (steering, a tree) and
// register it with the components they time.
#include "components/CollisionGroups.h"
#include "core/Attribute.h"
#include "core/GameObject.h"
#include "world/ObjectTypes.h"

#include <OgreVector.h>

#include <string>

namespace Wyrmhollow::Bench {

inline void setCrowdZombieBody(GameObject* zombie, const Ogre::Vector3& position,
                               const std::string& mesh)
{
    zombie->setAttribute(AttrPosition, position, false);
    zombie->setAttribute(AttrMeshName, mesh, false);
    zombie->setAttribute(AttrObjectType, int(OBJECT_ZOMBIE), false);
    zombie->setAttribute(AttrCollisionType, int(COLLISION_ENEMYSOFT), false);
    zombie->setAttribute(AttrCollidesWith, int(COLLISION_STATIC | COLLISION_HERO), false);
    zombie->setAttribute(AttrPhysicsNeedsCharacterController, true, false);
    zombie->setAttribute(AttrPhysicsIsKinematicBody, true, false);
    zombie->setAttribute(AttrIsInterestedOfNearestGameObjects, true, false);
    zombie->setAttribute(AttrAvoidBeamEnabled, true, false);
}

} // namespace Wyrmhollow::Bench
