#pragma once
#include "core/GameComponent.h"

namespace Wyrmhollow {

// The "Movement" component.
class MovementComponent : public GameComponent
{
public:
    MovementComponent();

    void update(const Ogre::FrameEvent& evt) override;
};

} // namespace Wyrmhollow
