#pragma once
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <LinearMath/btAlignedObjectArray.h>

namespace Wyrmhollow {

// The closest-hit ray tests of many short rays with one filter, over a tree
// of their own that holds only the world's objects the filter lets through.
//
// The world's broadphase holds every body, ghost and character of a crowd;
// a ray through a crowd walks all their bounds to hit the few walls near
// it. This tree holds the broadphase bounds (the very boxes a world ray
// test prunes with) of the objects that pass the filter, and tests each
// object whose bounds the ray meets as the world does: the closest hit is
// the world's. The world's broadphase must be a btDbvtBroadphase.
//
// The bounds are copied when the tree is built, so the owner calls
// invalidate() whenever the world's bounds or objects may have changed
// (a step, an object added or removed) and moved() for a body whose bounds
// it brought up to date; the next ray builds the tree again when needed.
class PhysicsObstacleTree
{
public:
    PhysicsObstacleTree() = default;
    ~PhysicsObstacleTree();
    PhysicsObstacleTree(const PhysicsObstacleTree&) = delete;
    PhysicsObstacleTree& operator=(const PhysicsObstacleTree&) = delete;

    void invalidate() { stale_ = true; }
    // The object's bounds changed: the tree is built again if it holds the
    // object (objects the filter leaves out change nothing).
    void moved(const btCollisionObject* object);

    // As world->rayTest(from, to, callback) for a closest-hit callback: the
    // callback's filter (group and mask) chooses the objects; a callback of
    // another filter than the last one builds the tree anew.
    void rayTest(const btCollisionWorld* world, const btVector3& from, const btVector3& to,
                 btCollisionWorld::ClosestRayResultCallback& callback);

private:
    void build(const btCollisionWorld* world, const btCollisionWorld::RayResultCallback& filter);

    btDbvt tree_;
    btAlignedObjectArray<const btDbvtNode*> stack_;
    bool stale_ = true;
    // The filter of the tree's rays (the ray itself unused).
    btCollisionWorld::ClosestRayResultCallback filter_{btVector3(0, 0, 0), btVector3(0, 0, 0)};
};

} // namespace Wyrmhollow
