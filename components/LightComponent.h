#pragma once
#include "core/GameComponent.h"

namespace Wyrmhollow {

// The "Light" component: gives each registered object a LightList (its
// lights) under AttrLightList, owned from registration to unregistration, and
// updates every list once a frame.
class LightComponent : public GameComponent
{
public:
    LightComponent();
    ~LightComponent() override;

    void onObjectRegister(GameObject* object) override;
    void onObjectUnregister(GameObject* object) override;
    void update(const Ogre::FrameEvent& evt) override;
};

} // namespace Wyrmhollow
