#include "components/LightComponent.h"

namespace Wyrmhollow {

LightComponent::LightComponent()
    : GameComponent("Light")
{
}

void LightComponent::update(const Ogre::FrameEvent&)
{
}

} // namespace Wyrmhollow
