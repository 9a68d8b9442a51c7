#pragma once
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

class btOverlappingPairCache;

namespace Wyrmhollow {

// The physics world's dispatcher. Nothing in the game reads contact points
// of the world's own pass: they only matter where a dynamic body gets a
// response from them. So in the pass over the world's pairs, a pair
// without a dynamic body (static, kinematic, ghost or character objects
// among themselves) skips the narrowphase; two query ghosts never need
// it (their overlap lists come from the broadphase alone). Other passes,
// such as a character controller's penetration recovery over its ghost's
// own pairs, keep every pair that Bullet would keep.
class PhysicsDispatcher : public btCollisionDispatcher
{
public:
    explicit PhysicsDispatcher(btCollisionConfiguration* configuration)
        : btCollisionDispatcher(configuration)
    {
    }

    // The pair cache of the world's broadphase (null: every pass is kept whole).
    void setWorldPairCache(btOverlappingPairCache* pairs) { worldPairs_ = pairs; }

    bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override;
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;

private:
    btOverlappingPairCache* worldPairs_ = nullptr;
    bool inWorldPass_ = false;
};

} // namespace Wyrmhollow
