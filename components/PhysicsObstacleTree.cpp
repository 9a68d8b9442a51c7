#include "components/PhysicsObstacleTree.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <cmath>

namespace Wyrmhollow {

namespace {

// Each object whose bounds the ray meets, tested as the world's ray test
// tests it: through the filter, then against the object's shape where it
// stands now. A ray that hit at its start looks no further.
struct ObstacleTester : btDbvt::ICollide
{
    ObstacleTester(const btVector3& from, const btVector3& to,
                   btCollisionWorld::ClosestRayResultCallback& result)
        : callback(result)
    {
        fromTransform.setIdentity();
        fromTransform.setOrigin(from);
        toTransform.setIdentity();
        toTransform.setOrigin(to);
    }

    void Process(const btDbvtNode* leaf) override
    {
        if (callback.m_closestHitFraction == btScalar(0))
            return;
        auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
        if (!callback.needsCollision(proxy))
            return;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        btCollisionWorld::rayTestSingle(fromTransform, toTransform, object, object->getCollisionShape(),
                                        object->getWorldTransform(), callback);
    }

    btCollisionWorld::ClosestRayResultCallback& callback;
    btTransform fromTransform, toTransform;
};

} // namespace

PhysicsObstacleTree::~PhysicsObstacleTree()
{
    tree_.clear();
}

void PhysicsObstacleTree::build(const btCollisionWorld* world, const btCollisionWorld::RayResultCallback& filter)
{
    tree_.clear();
    const btCollisionObjectArray& objects = world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btBroadphaseProxy* proxy = objects[i]->getBroadphaseHandle();
        if (!proxy || !filter.needsCollision(proxy))
            continue;
        // The bounds the broadphase prunes with (grown by its margins), not
        // the object's own.
        const btDbvtNode* leaf = static_cast<btDbvtProxy*>(proxy)->leaf;
        if (leaf)
            tree_.insert(leaf->volume, proxy);
    }
    filter_.m_collisionFilterGroup = filter.m_collisionFilterGroup;
    filter_.m_collisionFilterMask = filter.m_collisionFilterMask;
    stale_ = false;
}

void PhysicsObstacleTree::moved(const btCollisionObject* object)
{
    const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
    if (!stale_ && proxy && filter_.needsCollision(const_cast<btBroadphaseProxy*>(proxy)))
        stale_ = true;
}

void PhysicsObstacleTree::rayTest(const btCollisionWorld* world, const btVector3& from, const btVector3& to,
                                  btCollisionWorld::ClosestRayResultCallback& callback)
{
    if (stale_ || filter_.m_collisionFilterGroup != callback.m_collisionFilterGroup ||
        filter_.m_collisionFilterMask != callback.m_collisionFilterMask)
        build(world, callback);
    // The ray as the world's ray test prepares it for its broadphase.
    btVector3 direction = to - from;
    direction /= direction.length();
    btVector3 inverse;
    unsigned int signs[3];
    for (int axis = 0; axis < 3; ++axis) {
        inverse[axis] = direction[axis] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[axis];
        signs[axis] = inverse[axis] < btScalar(0);
    }
    const btScalar length = direction.dot(to - from);
    ObstacleTester tester(from, to, callback);
    const btVector3 none(0, 0, 0);
    tree_.rayTestInternal(tree_.m_root, from, to, inverse, signs, length, none, none, stack_, tester);
}

} // namespace Wyrmhollow
