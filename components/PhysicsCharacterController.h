#pragma once
#include <BulletDynamics/Character/btKinematicCharacterController.h>

namespace Wyrmhollow {

// The physics component's character controller: Bullet's kinematic
// controller, except that a controller at rest skips its sweeps. At rest
// means: no walk asked, standing on the ground (no fall or jump under way),
// its ghost where its last step left it and no penetration found in that
// step. Such a controller only recovers from penetration, as every step
// does at its end, so one that another body walks into is still pushed
// out; any walk, fall, contact or move of its ghost brings the full step
// back.
//
// Without a step height and while not rising, a step also leaves out
// Bullet's rise phase: it would sweep the capsule over no distance at all.
//
// A member of a crowd (see PhysicsCrowd) gets a push before each step that
// moves it out of the other members; it walks that push along with its own
// walk, so its sweeps still stop it at walls, props and the hero.
ATTRIBUTE_ALIGNED16(class) PhysicsCharacterController : public btKinematicCharacterController
{
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    PhysicsCharacterController(btPairCachingGhostObject* ghost, btConvexShape* shape,
                               btScalar stepHeight, const btVector3& up);

    // The ghost's rotation without the turn Bullet gives it to stand the
    // capsule up along the up axis: the rotation of the character itself.
    btQuaternion getCharacterRotation() const;

    void updateAction(btCollisionWorld* world, btScalar deltaTime) override;

    // Steps taken at rest since the controller was made.
    int getStepsAtRest() const { return stepsAtRest_; }

    // The push walked in the coming steps on top of the walk (zero: none),
    // given by the crowd before each step.
    void setCrowdPush(const btVector3& push) { crowdPush_ = push; }
    const btVector3& getCrowdPush() const { return crowdPush_; }

private:
    PhysicsCharacterController(const btQuaternion& ghostRotation, btPairCachingGhostObject* ghost,
                               btConvexShape* shape, btScalar stepHeight, const btVector3& up);

    bool atRest() const;
    // The push-out passes that end every step, as many as Bullet's own step
    // allows; notes whether any found a penetration.
    void recoverFromPenetrations(btCollisionWorld* world);
    // Bullet's step without its rise phase, for a controller whose rise
    // would go nowhere (see canSkipRise).
    bool canSkipRise() const;
    void stepWithoutRise(btCollisionWorld* world, btScalar deltaTime);
    // Remembers whether the step just taken leaves the controller at rest.
    void noteStepEnd();

    // The turn the base class put on the ghost when it was made.
    btQuaternion standingTurn_;
    bool settled_ = false;
    btVector3 settledOrigin_{0, 0, 0};
    int stepsAtRest_ = 0;
    btVector3 crowdPush_{0, 0, 0};
};

} // namespace Wyrmhollow
