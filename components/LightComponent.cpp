/*
 * Only names the component "Light"; PerObjectListComponent supplies the per-object lists.
 */
#include "components/LightComponent.h"

namespace Wyrmhollow {

LightComponent::LightComponent()
    : PerObjectListComponent("Light")
{
}

} // namespace Wyrmhollow
