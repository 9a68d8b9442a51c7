#include "components/MovementComponent.h"

namespace Wyrmhollow {

MovementComponent::MovementComponent()
    : GameComponent("Movement")
{
}

void MovementComponent::update(const Ogre::FrameEvent&)
{
}

} // namespace Wyrmhollow
