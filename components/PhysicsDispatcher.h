#pragma once
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

namespace Wyrmhollow {

// The physics world's dispatcher: two query ghosts never need contact
// points (their overlap lists come from the broadphase alone), so their
// pairs skip the narrowphase; every other pair is Bullet's business.
class PhysicsDispatcher : public btCollisionDispatcher
{
public:
    explicit PhysicsDispatcher(btCollisionConfiguration* configuration)
        : btCollisionDispatcher(configuration)
    {
    }

    bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override;
};

} // namespace Wyrmhollow
