#include "components/MeshComponent.h"

namespace Wyrmhollow {

MeshComponent::MeshComponent()
    : GameComponent("Mesh")
{
}

void MeshComponent::update(const Ogre::FrameEvent&)
{
}

} // namespace Wyrmhollow
