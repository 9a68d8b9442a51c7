/*
 * Thins the narrowphase of the physics world. dispatchAllCollisionPairs sets a flag only while the
 * pass runs over the world's own pair cache, and clears it afterwards. During that pass,
 * needsCollision drops every pair that has no dynamic body. In any pass it drops a pair of two
 * query ghosts, and otherwise it defers to Bullet's own test.
 */
#include "components/PhysicsDispatcher.h"

#include "components/CollisionGroups.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace Wyrmhollow {

namespace {

bool isQueryGhost(const btCollisionObject* object)
{
    const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
    // An object with no broadphase proxy yet never counts as a query ghost.
    return proxy && proxy->m_collisionFilterGroup == COLLISION_GHOSTOBJECT;
}

// A body the solver moves: a rigid body that is neither static nor kinematic.
bool isDynamicBody(const btCollisionObject* object)
{
    return (object->getInternalType() & btCollisionObject::CO_RIGID_BODY) != 0 &&
           !object->isStaticOrKinematicObject();
}

} // namespace

bool PhysicsDispatcher::needsCollision(const btCollisionObject* body0, const btCollisionObject* body1)
{
    if (isQueryGhost(body0) && isQueryGhost(body1))
        return false;
    if (inWorldPass_ && !isDynamicBody(body0) && !isDynamicBody(body1))
        return false;
    return btCollisionDispatcher::needsCollision(body0, body1);
}

void PhysicsDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs,
                                                  const btDispatcherInfo& info,
                                                  btDispatcher* dispatcher)
{
    // While worldPairs_ is null the flag stays false, so every pass is kept whole.
    inWorldPass_ = worldPairs_ && pairs == worldPairs_;
    btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
    inWorldPass_ = false;
}

} // namespace Wyrmhollow
