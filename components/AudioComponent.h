#pragma once
#include "components/PerObjectListComponent.h"
#include "world/SoundList.h"

#include <string>

namespace Wyrmhollow {

// The "Audio" component: gives each registered object a SoundList under
// AttrSoundList, and every frame pumps the sound manager, then updates the
// objects' lists and then the music playlist (when one exists). The first
// construction in the process initialises the sound manager; without a
// sound device it runs silent. Its destruction also destroys every sound.
// Scripts play free-standing named sounds through it.
class AudioComponent : public PerObjectListComponent<SoundList, AttrSoundList>
{
public:
    // Throws Ogre's exception (number 0) "Could not init
    // OgreOggSoundManager!" when the sound manager cannot be initialised.
    AudioComponent();
    ~AudioComponent() override;

    void update(const Ogre::FrameEvent& evt) override;

    // Plays the sound of that name, made first from the file of the same
    // name as a stream when there is none; a file that cannot be read is
    // logged once and nothing plays. The loop flag is set each time.
    void playSound(std::string name, bool loop);
    // Stops the sound of that name; unknown names do nothing.
    void stopSound(std::string name);
};

} // namespace Wyrmhollow
