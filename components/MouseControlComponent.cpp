#include "components/MouseControlComponent.h"

namespace Wyrmhollow {

MouseControlComponent::MouseControlComponent()
    : GameComponent("MouseControl")
{
}

void MouseControlComponent::update(const Ogre::FrameEvent&)
{
}

} // namespace Wyrmhollow
