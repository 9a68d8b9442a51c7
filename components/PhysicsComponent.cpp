#include "components/PhysicsComponent.h"

namespace Wyrmhollow {

PhysicsComponent::PhysicsComponent()
    : GameComponent("Physics")
{
}

void PhysicsComponent::update(const Ogre::FrameEvent&)
{
}

} // namespace Wyrmhollow
