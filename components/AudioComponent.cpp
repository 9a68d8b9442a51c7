#include "components/AudioComponent.h"

#include "core/Attribute.h"
#include "core/Exceptions.h"
#include "core/GameObject.h"
#include "platform/Sound.h"
#include "platform/SoundManager.h"
#include "world/PlaylistManager.h"
#include "world/SoundList.h"

#include <OgreFrameListener.h>

#include <vector>

namespace Wyrmhollow {

namespace {

void deleteSoundList(GameObject* object)
{
    if (!object->attributeExists(AttrSoundList))
        return;
    delete object->getAttribute<SoundList*>(AttrSoundList);
    object->removeAttribute(AttrSoundList);
}

} // namespace

AudioComponent::AudioComponent()
    : GameComponent("Audio")
{
    // The sound manager lives for the whole process: once initialised it
    // stays so across game restarts.
    SoundManager& sounds = SoundManager::getSingleton();
    if (!sounds.isInitialised() && !sounds.init(""))
        throwOgreException(0, "Could not init OgreOggSoundManager!", "AudioComponent");
}

AudioComponent::~AudioComponent()
{
    std::vector<GameObject*> objects(getRegisteredObjects().begin(),
                                     getRegisteredObjects().end());
    for (GameObject* object : objects)
        deleteSoundList(object);
    SoundManager::getSingleton().destroyAllSounds();
}

void AudioComponent::onObjectRegister(GameObject* object)
{
    object->setAttribute(AttrSoundList, new SoundList(object), false);
}

void AudioComponent::onObjectUnregister(GameObject* object)
{
    deleteSoundList(object);
}

void AudioComponent::update(const Ogre::FrameEvent& evt)
{
    SoundManager::getSingleton().update(evt.timeSinceLastFrame);
    for (GameObject* object : getRegisteredObjects())
        object->getAttribute<SoundList*>(AttrSoundList)->update(evt);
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
