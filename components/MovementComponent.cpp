/*
 * Moves registered objects each frame from per-object attributes. onObjectRegister adds the
 * steering, velocity and speed attributes, and onObjectUnregister removes them again. update reads
 * those attributes and uses the static helpers to get the speed and the new velocity. It then sets
 * a non-hero entity's facing, and it writes back the position (unless a character controller moves
 * the object) and the velocity.
 */
#include "components/MovementComponent.h"

#include "core/GameObject.h"

#include <OgreFrameListener.h>
#include <OgreSceneNode.h>

namespace Wyrmhollow {

MovementComponent::MovementComponent() : GameComponent("Movement") {}

void MovementComponent::onObjectRegister(GameObject* object)
{
    object->addAttribute(AttrSteeringVector, Ogre::Vector3::ZERO, false);
    object->addAttribute(AttrVelocity, Ogre::Vector3::ZERO, false);
    // A target speed of 0 is the Stand mode, so a new object does not move. Walking and running
    // both start at 3.
    object->addAttribute(AttrTargetSpeed, 0, false);
    object->addAttribute(AttrWalkingSpeed, 3.0f, false);
    object->addAttribute(AttrRunningSpeed, 3.0f, false);
}

void MovementComponent::onObjectUnregister(GameObject* object)
{
    object->removeAttribute(AttrSteeringVector);
    object->removeAttribute(AttrVelocity);
    object->removeAttribute(AttrTargetSpeed);
    object->removeAttribute(AttrWalkingSpeed);
    object->removeAttribute(AttrRunningSpeed);
}

float MovementComponent::speedOf(int mode, float walkingSpeed, float runningSpeed)
{
    // Any mode other than Stand and Walk gets the running speed.
    if (mode == MovementMode::Stand)
        return 0.0f;
    return mode == MovementMode::Walk ? walkingSpeed : runningSpeed;
}

Ogre::Vector3 MovementComponent::nextVelocity(const Ogre::Vector3& velocity,
                                              const Ogre::Vector3& steering, float speed,
                                              bool isHero)
{
    // Example: a velocity of (1,0,0), a steering of (0,0,1) and a speed of 3 give (1,0,1),
    // normalised and scaled to about (2.12,0,2.12). A zero sum stays zero, because Ogre's
    // normalise does not divide a near-zero length.
    Ogre::Vector3 v = isHero ? velocity : velocity + steering;
    v.normalise();
    return v * speed;
}

Ogre::Quaternion MovementComponent::facingAlong(const Ogre::Quaternion& facing,
                                                const Ogre::Vector3& velocity)
{
    if (velocity.isZeroLength())
        return facing;
    const Ogre::Vector3 forward = facing * Ogre::Vector3::UNIT_Z;
    return facing * forward.getRotationTo(velocity);
}

void MovementComponent::update(const Ogre::FrameEvent& evt)
{
    for (GameObject* object : getRegisteredObjects()) {
        const Ogre::Vector3 position = object->getAttribute<Ogre::Vector3>(AttrPosition);
        const float speed = speedOf(object->getAttribute<int>(AttrTargetSpeed),
                                    object->getAttribute<float>(AttrWalkingSpeed),
                                    object->getAttribute<float>(AttrRunningSpeed));
        // The object with id 0 is treated as the hero. It gets no steering and no turning.
        const bool isHero = object->getID() == 0;
        const Ogre::Vector3 v = nextVelocity(object->getAttribute<Ogre::Vector3>(AttrVelocity),
                                             object->getAttribute<Ogre::Vector3>(AttrSteeringVector),
                                             speed, isHero);
        // Only objects with an entity scene node have a facing to turn.
        if (!isHero && object->attributeExists(AttrEntitySceneNode)) {
            const Ogre::Quaternion facing =
                object->getAttribute<Ogre::SceneNode*>(AttrEntitySceneNode)->getOrientation();
            object->setAttribute(AttrEntityOrientation, facingAlong(facing, v), false);
        }
        // A missing character-controller attribute counts as false.
        const bool physicsMoves = object->attributeExists(AttrPhysicsNeedsCharacterController) &&
                                  object->getAttribute<bool>(AttrPhysicsNeedsCharacterController);
        // Example: at speed 3 and a frame of 0.02 seconds, the object moves 0.06 units.
        if (!physicsMoves)
            object->setAttribute(AttrPosition, position + v * evt.timeSinceLastFrame, false);
        // The velocity is stored even when physics moves the object, and it seeds the next frame's
        // nextVelocity.
        object->setAttribute(AttrVelocity, v, false);
    }
}

} // namespace Wyrmhollow
