#pragma once
#include "core/GameComponent.h"

namespace Wyrmhollow {

// The "Light" component.
class LightComponent : public GameComponent
{
public:
    LightComponent();

    void update(const Ogre::FrameEvent& evt) override;
};

} // namespace Wyrmhollow
