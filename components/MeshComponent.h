#pragma once
#include "core/GameComponent.h"

namespace Wyrmhollow {

// The "Mesh" component.
class MeshComponent : public GameComponent
{
public:
    MeshComponent();

    void update(const Ogre::FrameEvent& evt) override;
};

} // namespace Wyrmhollow
