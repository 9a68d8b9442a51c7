#pragma once
#include "core/GameComponent.h"

namespace Wyrmhollow {

// The "Health" component.
class HealthComponent : public GameComponent
{
public:
    HealthComponent();

    void update(const Ogre::FrameEvent& evt) override;
};

} // namespace Wyrmhollow
