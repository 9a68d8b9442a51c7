#include "components/ParticleEffectComponent.h"

namespace Wyrmhollow {

ParticleEffectComponent::ParticleEffectComponent()
    : GameComponent("ParticleEffect")
{
}

void ParticleEffectComponent::update(const Ogre::FrameEvent&)
{
}

} // namespace Wyrmhollow
