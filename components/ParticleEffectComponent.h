#pragma once
#include "core/GameComponent.h"

namespace Wyrmhollow {

// The "ParticleEffect" component.
class ParticleEffectComponent : public GameComponent
{
public:
    ParticleEffectComponent();

    void update(const Ogre::FrameEvent& evt) override;
};

} // namespace Wyrmhollow
