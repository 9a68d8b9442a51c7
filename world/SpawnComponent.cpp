#include "world/SpawnComponent.h"

namespace Wyrmhollow {

SpawnComponent::SpawnComponent()
    : GameComponent("Spawn")
{
}

void SpawnComponent::update(const Ogre::FrameEvent&)
{
}

} // namespace Wyrmhollow
