#include "components/AudioComponent.h"

namespace Wyrmhollow {

AudioComponent::AudioComponent()
    : GameComponent("Audio")
{
}

void AudioComponent::update(const Ogre::FrameEvent&)
{
}

} // namespace Wyrmhollow
