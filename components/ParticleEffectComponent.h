#pragma once
#include "core/GameComponent.h"

namespace Wyrmhollow {

// The "ParticleEffect" component: gives each registered object a ParticleEffectList (its
// particle effects) under AttrParticleEffectList, owned from registration to unregistration, and
// updates every list once a frame.
class ParticleEffectComponent : public GameComponent
{
public:
    ParticleEffectComponent();
    ~ParticleEffectComponent() override;

    void onObjectRegister(GameObject* object) override;
    void onObjectUnregister(GameObject* object) override;
    void update(const Ogre::FrameEvent& evt) override;
};

} // namespace Wyrmhollow
