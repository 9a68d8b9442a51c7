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
// Characters of the soft groups (none unless set) give way to this one
// softly: its sweeps pass through them, and the penetration recovery at
// the end of each step pushes it out of them instead. A crowd pressing
// together then costs one sweep per phase, not a sliding sweep against
// every neighbour.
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

    // The collision groups this controller meets softly (0: none).
    void setSoftGroups(int groups) { softGroups_ = groups; }
    int getSoftGroups() const { return softGroups_; }

    // Bullet's filter test, with the soft groups still counted for this
    // controller's ghost while its sweeps leave them out.
    bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override;

private:
    PhysicsCharacterController(const btQuaternion& ghostRotation, btPairCachingGhostObject* ghost,
                               btConvexShape* shape, btScalar stepHeight, const btVector3& up);

    bool atRest() const;
    // Remembers whether the step just taken leaves the controller at rest.
    void noteStepEnd();

    // The turn the base class put on the ghost when it was made.
    btQuaternion standingTurn_;
    bool settled_ = false;
    btVector3 settledOrigin_{0, 0, 0};
    int stepsAtRest_ = 0;
    int softGroups_ = 0;
    // The groups taken out of the ghost's mask during a full step.
    int hiddenGroups_ = 0;
};

} // namespace Wyrmhollow
