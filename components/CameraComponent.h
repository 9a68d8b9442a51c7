#pragma once
#include "core/GameComponent.h"

namespace Wyrmhollow {

// The "Camera" component.
class CameraComponent : public GameComponent
{
public:
    CameraComponent();

    void update(const Ogre::FrameEvent& evt) override;
};

} // namespace Wyrmhollow
