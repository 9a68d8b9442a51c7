#include "ai/PathComponent.h"

namespace Wyrmhollow {

PathComponent::PathComponent()
    : GameComponent("Path")
{
}

void PathComponent::update(const Ogre::FrameEvent&)
{
}

} // namespace Wyrmhollow
