#include "components/HealthComponent.h"

namespace Wyrmhollow {

HealthComponent::HealthComponent()
    : GameComponent("Health")
{
}

void HealthComponent::update(const Ogre::FrameEvent&)
{
}

} // namespace Wyrmhollow
