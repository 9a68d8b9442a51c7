/*
 * Checks the audio component against the sound layer and the playlist, using a silent
 * AudioFixture. Each test builds a component manager whose only component is an AudioComponent,
 * registers objects to it by the name "Audio", and drives it one frame at a time with runUpdate.
 * The fixture member is built before the constructor body runs. Its destructor tears down the
 * component manager and the other singletons after each test. Results are read back through the
 * fixture's sound manager and its log capture.
 */
#include "components/AudioComponent.h"
#include "core/Attribute.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "core/SettingsStore.h"
#include "platform/Sound.h"
#include "platform/SoundManager.h"
#include "tests/audio/AudioFixture.h"
#include "world/MusicGroup.h"
#include "world/PlaylistManager.h"
#include "world/SoundList.h"

#include <OgreFrameListener.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Wyrmhollow;

namespace {

// Only timeSinceLastFrame is set, and that is the field these tests use to pass elapsed time.
Ogre::FrameEvent frameOf(float seconds)
{
    Ogre::FrameEvent evt;
    evt.timeSinceLastFrame = seconds;
    return evt;
}

class AudioComponentTest : public ::testing::Test
{
protected:
    // Runs after the AudioFixture member exists, so the component manager is created on top of the
    // fixture's Ogre and sound manager, with the audio component as its one entry.
    AudioComponentTest()
    {
        audio_ = new AudioComponent();
        ComponentManager::createSingleton({audio_});
    }

    // The object gets a scene node under the fixture scene's root before it is registered.
    // Registering by the name "Audio" is what adds the AttrSoundList that the tests then read.
    GameObject* audible()
    {
        GameObject* object = ObjectManager::getSingleton().createObject();
        object->setAttribute(AttrSceneNode,
                             audio.scene()->getRootSceneNode()->createChildSceneNode(), false);
        ObjectManager::getSingleton().registerToComponents(object, {"Audio"});
        return object;
    }

    Testing::AudioFixture audio;
    // The same pointer handed to the component manager, kept so tests can call runUpdate,
    // playSound and stopSound directly.
    AudioComponent* audio_;
};

TEST_F(AudioComponentTest, EachObjectGetsASoundListThatTheFrameDrives)
{
    GameObject* object = audible();
    ASSERT_TRUE(object->attributeExists(AttrSoundList));
    SoundList* list = object->getAttribute<SoundList*>(AttrSoundList);
    ASSERT_NE(list, nullptr);
    // An instant sound queued on the list is started by the next runUpdate, which files it in the
    // list's started sounds under its key.
    list->addInstantSound("growl", "growl.ogg");
    audio_->runUpdate(frameOf(0.016f));
    ASSERT_EQ(list->getStartedSounds().count("growl"), 1u);
    // The started entry's uniqueName is the name under which the sound manager holds the created
    // sound.
    Sound* sound = audio.sounds().getSound(list->getStartedSounds().begin()->second->uniqueName);
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->isPlaying());
    for (int i = 0; i < 70; ++i) // the component pumps the sound layer too
        audio_->runUpdate(frameOf(0.016f));
    // growl.ogg lasts 1 s, and 70 frames of 16 ms add up to 1.12 s, which is past its end, so the
    // finished sound has left the started set.
    EXPECT_EQ(list->getStartedSounds().count("growl"), 0u);

    // Unregistering removes the attribute again, so the list lives only as long as the
    // registration.
    ComponentManager::getSingleton().unregisterFromComponent(object, "Audio");
    EXPECT_FALSE(object->attributeExists(AttrSoundList));
}

TEST_F(AudioComponentTest, PlayingANameTwiceReusesItsSoundAndTheLastLoopFlagWins)
{
    // Two plays of one name must leave a single sound. The second call's loop flag (false)
    // replaces the first call's (true), and a music file comes back as a stream.
    audio_->playSound("music_night.ogg", true);
    audio_->playSound("music_night.ogg", false);
    EXPECT_EQ(audio.sounds().getSoundCount(), 1u);
    Sound* sound = audio.sounds().getSound("music_night.ogg");
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->isStream());
    EXPECT_FALSE(sound->isLooping());
    EXPECT_TRUE(sound->isPlaying());
    // Stopping a name that was never played is expected to do nothing rather than fail.
    audio_->stopSound("never played");
    audio_->stopSound("music_night.ogg");
    EXPECT_FALSE(sound->isPlaying());
}

TEST_F(AudioComponentTest, PlayingAMissingFileLogsAndPlaysNothing)
{
    // A missing file still gets a sound under its name. Playing it twice and running a frame
    // leaves it silent, and the log names the file.
    audio_->playSound("nothere.ogg", true);
    audio_->playSound("nothere.ogg", true);
    audio_->runUpdate(frameOf(0.016f));
    Sound* sound = audio.sounds().getSound("nothere.ogg");
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_TRUE(audio.ogreLog().containsText("cannot read sound file 'nothere.ogg'"));
}

TEST_F(AudioComponentTest, AFrameAdvancesThePlaylistByWholeMilliseconds)
{
    // With MusicVolume at 100 the full volume is 1.0, so the fade fraction can be read directly as
    // the volume.
    SettingsStore::getSingleton().setValue("MusicVolume", 100);
    PlaylistManager& playlist = PlaylistManager::getSingleton();
    playlist.createMusicSounds();
    auto* group = new MusicGroup("g");
    group->addMusic("music_dawn.ogg");
    playlist.addGroup(group);
    ASSERT_TRUE(playlist.changeMusicGroup("g", 1, 1000, PLAYTYPE_LOOP_SINGLE));
    audio_->runUpdate(frameOf(0.0169f)); // change requested -> start next
    audio_->runUpdate(frameOf(0.0169f)); // starts at volume 0
    audio_->runUpdate(frameOf(0.0169f)); // 16 ms into a 1000 ms fade-in
    EXPECT_EQ(playlist.getState(), 3);
    // runUpdate hands the playlist whole milliseconds, so 0.0169 s becomes 16 ms, not 17. After
    // the first fade-in frame of a 1000 ms fade the volume is 16 / 1000 = 0.016, and state 3 is
    // the fade-in state.
    EXPECT_NEAR(playlist.getCurrentSound()->getVolume(), 0.016f, 1e-6);
}

TEST_F(AudioComponentTest, DestructionFreesTheListsAndEverySound)
{
    GameObject* object = audible();
    object->getAttribute<SoundList*>(AttrSoundList)->addInstantSound("a", "shot.ogg");
    audio_->runUpdate(frameOf(0.016f));
    audio_->playSound("music_wave.ogg", false);
    // Destroying the component manager while a list holds a started sound and a direct playSound
    // is running must remove the attribute and leave the sound manager with zero sounds.
    ComponentManager::destroySingleton();
    EXPECT_FALSE(object->attributeExists(AttrSoundList));
    EXPECT_EQ(audio.sounds().getSoundCount(), 0u);
}

TEST_F(AudioComponentTest, AListRemovedByAScriptFailsTheUpdateWithTheAttributeError)
{
    GameObject* object = audible();
    // The list is deleted and its attribute removed without the component being told. The next
    // runUpdate must throw an Ogre::Exception whose description names the missing attribute's id.
    delete object->getAttribute<SoundList*>(AttrSoundList);
    object->removeAttribute(AttrSoundList);
    try {
        audio_->runUpdate(frameOf(0.016f));
        FAIL() << "no exception";
    } catch (const Ogre::Exception& error) {
        EXPECT_EQ(error.getDescription(), "Attribute 137 not found!");
    }
    // The object is still registered after the failed update, so it is unregistered here before
    // the fixture tears down.
    ComponentManager::getSingleton().unregisterFromComponent(object, "Audio");
}

// The game's whole set of components comes up on a machine without any
// sound device and runs a frame with a sounding object.
TEST(AudioWithoutDevice, TheGamesComponentsStartAndRunSilently)
{
    // A driver list naming no real OpenAL Soft driver leaves no device to open. The Uninitialised
    // fixture does neither the silent nor the loopback setup, so whatever ends in Silent mode and
    // logs "plays silently" is the game's own startup.
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    Testing::AudioFixture audio(SoundManager::Mode::Uninitialised);
    ComponentManager& components = ComponentManager::getSingleton();
    EXPECT_EQ(audio.sounds().getMode(), SoundManager::Mode::Silent);
    EXPECT_TRUE(audio.ogreLog().containsText("plays silently"));
    GameObject* object = ObjectManager::getSingleton().createObject();
    ObjectManager::getSingleton().registerToComponents(object, {"Audio"});
    // shot.ogg lasts 0.25 s and the three frames add up to 0.332 s, so without a device the queued
    // sound is still expected to have been taken from the default queue.
    object->getAttribute<SoundList*>(AttrSoundList)->addSoundToDefaultQueue("s", "shot.ogg");
    components.update(frameOf(0.016f));
    components.update(frameOf(0.3f));
    components.update(frameOf(0.016f));
    EXPECT_TRUE(object->getAttribute<SoundList*>(AttrSoundList)->getQueue("DEFAULT").empty());
}

} // namespace
