#pragma once
#include "components/MovementModes.h"
#include "core/GameComponent.h"

#include <OgreQuaternion.h>
#include <OgreVector.h>

namespace Wyrmhollow {

// The "Movement" component: each frame turns an object's velocity toward its
// steering vector at the speed of its speed mode, faces its entity that way
// and moves it, unless physics moves it (character controller). The hero
// (object 0) keeps the velocity its input gives and is never turned here.
class MovementComponent : public GameComponent
{
public:
    MovementComponent();

    void onObjectRegister(GameObject* object) override;
    void onObjectUnregister(GameObject* object) override;
    void update(const Ogre::FrameEvent& evt) override;

    // The speed of a mode for an object's walking and running speeds.
    static float speedOf(int mode, float walkingSpeed, float runningSpeed);
    // Last velocity plus steering (the hero: no steering), at the speed.
    static Ogre::Vector3 nextVelocity(const Ogre::Vector3& velocity, const Ogre::Vector3& steering,
                                      float speed, bool isHero);
    // The facing turned the shortest way so that its forward axis (unit Z)
    // points along the velocity; a zero velocity keeps it.
    static Ogre::Quaternion facingAlong(const Ogre::Quaternion& facing,
                                        const Ogre::Vector3& velocity);
};

} // namespace Wyrmhollow
