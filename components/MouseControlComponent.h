#pragma once
#include "core/GameComponent.h"

namespace Wyrmhollow {

// The "MouseControl" component.
class MouseControlComponent : public GameComponent
{
public:
    MouseControlComponent();

    void update(const Ogre::FrameEvent& evt) override;
};

} // namespace Wyrmhollow
