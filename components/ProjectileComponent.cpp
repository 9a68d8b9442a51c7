#include "components/ProjectileComponent.h"

namespace Wyrmhollow {

ProjectileComponent::ProjectileComponent()
    : GameComponent("Projectile")
{
}

void ProjectileComponent::update(const Ogre::FrameEvent&)
{
}

} // namespace Wyrmhollow
