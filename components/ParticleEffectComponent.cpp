/*
 * Only names the component; the base template does all the work.
 */
#include "components/ParticleEffectComponent.h"

namespace Wyrmhollow {

ParticleEffectComponent::ParticleEffectComponent()
    : PerObjectListComponent("ParticleEffect")
{
}

} // namespace Wyrmhollow
