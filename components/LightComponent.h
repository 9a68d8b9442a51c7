#pragma once
#include "components/PerObjectListComponent.h"
#include "graphics/LightList.h"

namespace Wyrmhollow {

// The "Light" component: gives each registered object a LightList (its
// lights) under AttrLightList and updates every list once a frame.
class LightComponent : public PerObjectListComponent<LightList, AttrLightList>
{
public:
    LightComponent();
};

} // namespace Wyrmhollow
