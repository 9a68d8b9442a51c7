#pragma once
#include "core/GameComponent.h"

namespace Wyrmhollow {

// The "Physics" component.
class PhysicsComponent : public GameComponent
{
public:
    PhysicsComponent();

    void update(const Ogre::FrameEvent& evt) override;
};

} // namespace Wyrmhollow
