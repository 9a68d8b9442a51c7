#include "components/PhysicsDispatcher.h"

#include "components/CollisionGroups.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace Wyrmhollow {

namespace {

bool isQueryGhost(const btCollisionObject* object)
{
    const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
    return proxy && proxy->m_collisionFilterGroup == COLLISION_GHOSTOBJECT;
}

} // namespace

bool PhysicsDispatcher::needsCollision(const btCollisionObject* body0, const btCollisionObject* body1)
{
    if (isQueryGhost(body0) && isQueryGhost(body1))
        return false;
    return btCollisionDispatcher::needsCollision(body0, body1);
}

} // namespace Wyrmhollow
