#pragma once
#include "core/GameComponent.h"

namespace Wyrmhollow {

// The "Animation" component.
class AnimationComponent : public GameComponent
{
public:
    AnimationComponent();

    void update(const Ogre::FrameEvent& evt) override;
};

} // namespace Wyrmhollow
