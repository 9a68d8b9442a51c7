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

void PhysicsCharacterController::recoverFromPenetrations(btCollisionWorld* world)
{
    m_touchingContact = false;
    for (int pass = 0; pass < MaxPenetrationPasses && recoverFromPenetration(world); ++pass)
        m_touchingContact = true;
}

bool PhysicsCharacterController::canSkipRise() const
{
    // The rise phase lifts by the step height (none) and by what a jump
    // still rises (nothing while falling or standing); turning and damping
    // are left to Bullet's own step.
    return m_stepHeight == btScalar(0) && m_verticalVelocity <= btScalar(0) && m_useWalkDirection &&
           m_AngVel.fuzzyZero() && m_linearDamping == btScalar(0);
}

void PhysicsCharacterController::stepWithoutRise(btCollisionWorld* world, btScalar deltaTime)
{
    preStep(world);
    m_wasOnGround = onGround();
    // Falling, as Bullet's step works it out.
    m_verticalVelocity -= m_gravity * deltaTime;
    if (m_verticalVelocity < btScalar(0) && btFabs(m_verticalVelocity) > btFabs(m_fallSpeed))
        m_verticalVelocity = -btFabs(m_fallSpeed);
    m_verticalOffset = m_verticalVelocity * deltaTime;
    // Where the rise phase would have left the capsule: where it stands.
    m_currentStepOffset = btScalar(0);
    m_targetPosition = m_currentPosition;

    btTransform transform = m_ghostObject->getWorldTransform();
    stepForwardAndStrafe(world, m_walkDirection);
    stepDown(world, deltaTime);
    transform.setOrigin(m_currentPosition);
    m_ghostObject->setWorldTransform(transform);

    recoverFromPenetrations(world);
}

void PhysicsCharacterController::updateAction(btCollisionWorld* world, btScalar deltaTime)
{
    if (!atRest()) {
        // A pushed step walks the push too; the walk asked for stays.
        const btVector3 walk = m_walkDirection;
        const bool pushed = !crowdPush_.fuzzyZero();
        if (pushed)
            setWalkDirection(walk + crowdPush_);
        if (canSkipRise())
            stepWithoutRise(world, deltaTime);
        else
            btKinematicCharacterController::updateAction(world, deltaTime);
        if (pushed)
            setWalkDirection(walk);
        noteStepEnd();
        return;
    }
    ++stepsAtRest_;
    preStep(world);
    recoverFromPenetrations(world);
    noteStepEnd();
}

} // namespace Wyrmhollow
