#include "components/KeyboardControlComponent.h"

namespace Wyrmhollow {

KeyboardControlComponent::KeyboardControlComponent()
    : GameComponent("KeyboardControl")
{
}

void KeyboardControlComponent::update(const Ogre::FrameEvent&)
{
}

} // namespace Wyrmhollow
