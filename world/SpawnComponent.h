#pragma once
#include "core/GameComponent.h"

namespace Wyrmhollow {

// The "Spawn" component.
class SpawnComponent : public GameComponent
{
public:
    SpawnComponent();

    void update(const Ogre::FrameEvent& evt) override;
};

} // namespace Wyrmhollow
