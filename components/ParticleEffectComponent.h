#pragma once
#include "components/PerObjectListComponent.h"
#include "graphics/ParticleEffectList.h"

namespace Wyrmhollow {

// The "ParticleEffect" component: gives each registered object a ParticleEffectList (its
// particle effects) under AttrParticleEffectList and updates every list once a frame.
class ParticleEffectComponent : public PerObjectListComponent<ParticleEffectList, AttrParticleEffectList>
{
public:
    ParticleEffectComponent();
};

} // namespace Wyrmhollow
