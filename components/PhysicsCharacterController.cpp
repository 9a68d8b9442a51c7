#include "components/PhysicsCharacterController.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

namespace Wyrmhollow {

namespace {

// Bullet's own bound on penetration passes at the end of a step.
const int MaxPenetrationPasses = 5;

} // namespace

PhysicsCharacterController::PhysicsCharacterController(btPairCachingGhostObject* ghost,
                                                       btConvexShape* shape, btScalar stepHeight,
                                                       const btVector3& up)
    : PhysicsCharacterController(ghost->getWorldTransform().getRotation(), ghost, shape, stepHeight, up)
{
}

// Bullet's controller starts with the up axis Z and turns the ghost from
// there to the axis asked for: ghost rotation = turn * rotation before.
PhysicsCharacterController::PhysicsCharacterController(const btQuaternion& ghostRotation,
                                                       btPairCachingGhostObject* ghost,
                                                       btConvexShape* shape, btScalar stepHeight,
                                                       const btVector3& up)
    : btKinematicCharacterController(ghost, shape, stepHeight, up),
      standingTurn_(ghost->getWorldTransform().getRotation() * ghostRotation.inverse())
{
}

btQuaternion PhysicsCharacterController::getCharacterRotation() const
{
    return standingTurn_.inverse() * m_ghostObject->getWorldTransform().getRotation();
}

bool PhysicsCharacterController::atRest() const
{
    return settled_ && m_walkDirection.fuzzyZero() && crowdPush_.fuzzyZero() && onGround() &&
           !m_wasJumping && m_ghostObject->getWorldTransform().getOrigin() == settledOrigin_;
}

void PhysicsCharacterController::noteStepEnd()
{
    settled_ = !m_touchingContact && onGround() && !m_wasJumping;
    settledOrigin_ = m_ghostObject->getWorldTransform().getOrigin();
}

void PhysicsCharacterController::updateAction(btCollisionWorld* world, btScalar deltaTime)
{
    if (!atRest()) {
        if (crowdPush_.fuzzyZero()) {
            btKinematicCharacterController::updateAction(world, deltaTime);
        } else {
            // The step walks the push too; the walk asked for stays.
            const btVector3 walk = m_walkDirection;
            setWalkDirection(walk + crowdPush_);
            btKinematicCharacterController::updateAction(world, deltaTime);
            setWalkDirection(walk);
        }
        noteStepEnd();
        return;
    }
    ++stepsAtRest_;
    preStep(world);
    m_touchingContact = false;
    for (int pass = 0; pass < MaxPenetrationPasses && recoverFromPenetration(world); ++pass)
        m_touchingContact = true;
    noteStepEnd();
}

} // namespace Wyrmhollow
