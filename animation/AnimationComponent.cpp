#include "animation/AnimationComponent.h"

namespace Wyrmhollow {

AnimationComponent::AnimationComponent()
    : GameComponent("Animation")
{
}

void AnimationComponent::update(const Ogre::FrameEvent&)
{
}

} // namespace Wyrmhollow
