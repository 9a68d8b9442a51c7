#include "components/CameraComponent.h"

namespace Wyrmhollow {

CameraComponent::CameraComponent()
    : GameComponent("Camera")
{
}

void CameraComponent::update(const Ogre::FrameEvent&)
{
}

} // namespace Wyrmhollow
