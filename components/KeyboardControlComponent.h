#pragma once
#include "core/GameComponent.h"

namespace Wyrmhollow {

// The "KeyboardControl" component.
class KeyboardControlComponent : public GameComponent
{
public:
    KeyboardControlComponent();

    void update(const Ogre::FrameEvent& evt) override;
};

} // namespace Wyrmhollow
