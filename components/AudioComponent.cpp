#include "components/AudioComponent.h"

#include "core/Exceptions.h"
#include "platform/Sound.h"
#include "platform/SoundManager.h"
#include "world/PlaylistManager.h"

#include <OgreFrameListener.h>

namespace Wyrmhollow {

AudioComponent::AudioComponent()
    : PerObjectListComponent("Audio")
{
    // The sound manager lives for the whole process: once initialised it
    // stays so across game restarts.
    SoundManager& sounds = SoundManager::getSingleton();
    if (!sounds.isInitialised() && !sounds.init(""))
        throwOgreException(0, "Could not init OgreOggSoundManager!", "AudioComponent");
}

AudioComponent::~AudioComponent()
{
    deleteAllLists(); // before the sounds they name
    SoundManager::getSingleton().destroyAllSounds();
}

void AudioComponent::update(const Ogre::FrameEvent& evt)
{
    SoundManager::getSingleton().update(evt.timeSinceLastFrame);
    PerObjectListComponent::update(evt);
    if (PlaylistManager* playlist = PlaylistManager::getSingletonPtr())
        playlist->update(int(evt.timeSinceLastFrame * 1000.0f));
}

void AudioComponent::playSound(std::string name, bool loop)
{
    SoundManager& sounds = SoundManager::getSingleton();
    Sound* sound = sounds.getSound(name);
    if (!sound)
        sound = sounds.createSound(nullptr, name, name, true, false, false);
    if (!sound->isReadable())
        return; // the sound manager has logged the file
    sound->play();
    sound->loop(loop);
}

void AudioComponent::stopSound(std::string name)
{
    SoundManager::getSingleton().stopSound(name);
}

} // namespace Wyrmhollow
