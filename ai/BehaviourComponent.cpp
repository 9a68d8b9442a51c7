#include "ai/BehaviourComponent.h"

namespace Wyrmhollow {

BehaviourComponent::BehaviourComponent()
    : GameComponent("Behaviour")
{
}

void BehaviourComponent::update(const Ogre::FrameEvent&)
{
}

} // namespace Wyrmhollow
