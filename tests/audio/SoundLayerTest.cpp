/*
 * Exercises the sound manager and its sounds on the fixture's sound group. Each parameterised test
 * runs once in silent mode and once on OpenAL's loopback device, and both runs must agree on
 * lengths, end times, finished callbacks, source limits, sharing and missing files. Time moves
 * only through update, which advance calls in fixed steps, so end times are checked just before
 * and just after the expected length. The standalone tests cover what needs the real loopback mix
 * or no device at all: left and right channel energy, damaged files, and the fall-back to silent
 * mode.
 */
#include "platform/Sound.h"
#include "platform/SoundListener.h"
#include "platform/SoundManager.h"
#include "tests/audio/AudioFixture.h"
#include "tests/platform/TestFiles.h"

#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <tuple>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::AudioFixture;

namespace {

// Advances the sound manager by `seconds` in steps of `step`.
void advance(SoundManager& sounds, double seconds, float step = 0.05f)
{
    // The frame count is seconds / step + 0.5, truncated. For example, 0.25 s in 0.05 s steps
    // gives 5 frames, and a span of zero or less gives none.
    for (int frames = int(seconds / step + 0.5); frames > 0; --frames)
        sounds.update(step);
}

// The same behaviour through OpenAL's loopback device and in silent mode.
class SoundLayerTest : public ::testing::TestWithParam<SoundManager::Mode>
{
protected:
    // Fails when the fixture ended in a different mode from the parameter, so each instance really
    // tests the mode it is named for.
    void SetUp() override { ASSERT_EQ(audio.sounds().getMode(), GetParam()); }

    // Initialised from the test parameter, so the mode is in place before SetUp checks it.
    AudioFixture audio{GetParam()};
};

TEST_P(SoundLayerTest, SoundsKeepTheirLengthsAndEndOnTimeWithOneCallback)
{
    struct Case
    {
        const char* file;
        bool stream;
        double seconds;
    };
    // A stream outlasts its second of queued buffers only when update refills them.
    for (const Case& c : {Case{"shot.ogg", false, 0.25}, Case{"growl.ogg", false, 1.0},
                          Case{"music_night.ogg", true, 6.0}}) {
        SCOPED_TRACE(c.file);
        // The sound is named after its file and uses the case's stream flag. Its length must match
        // the file to within 10 ms before it has played at all.
        Sound* sound = audio.sounds().createSound(audio.scene(), c.file, c.file, c.stream);
        ASSERT_NE(sound, nullptr);
        EXPECT_NEAR(sound->getLength(), c.seconds, 0.01);
        int ended = 0;
        sound->setFinishedCallback([&](Sound* finished) {
            EXPECT_EQ(finished, sound);
            ++ended;
        });
        sound->play();
        EXPECT_TRUE(sound->isPlaying());
        // At 0.1 s before the end the sound still plays and no callback has run. 0.2 s later it
        // has ended with exactly one callback. A further second brings no second call, and the
        // source has been given back.
        advance(audio.sounds(), c.seconds - 0.1);
        EXPECT_TRUE(sound->isPlaying());
        EXPECT_EQ(ended, 0);
        advance(audio.sounds(), 0.2);
        EXPECT_FALSE(sound->isPlaying());
        EXPECT_EQ(ended, 1);
        advance(audio.sounds(), 1.0);
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(audio.sounds().getSourcesInUse(), 0);
    }
}

TEST_P(SoundLayerTest, StopRewindsWithoutCallbackAndLoopingNeverEnds)
{
    Sound* sound = audio.sounds().createSound(audio.scene(), "a", "pickup.ogg");
    int ended = 0;
    sound->setFinishedCallback([&](Sound*) { ++ended; });
    sound->play();
    // Stopped 0.2 s into the 0.3 s pickup sound, and the following half-second brings no finished
    // callback.
    advance(audio.sounds(), 0.2);
    sound->stop();
    EXPECT_FALSE(sound->isPlaying());
    advance(audio.sounds(), 0.5);
    EXPECT_EQ(ended, 0);
    // Played again it runs its whole length from the start.
    sound->play();
    // Started again from the beginning: it still plays at 0.25 s and has ended, with one callback,
    // by 0.35 s.
    advance(audio.sounds(), 0.25);
    EXPECT_TRUE(sound->isPlaying());
    advance(audio.sounds(), 0.1);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_EQ(ended, 1);

    // While looping, it keeps playing across 3 s, which is ten passes of pickup. Within 0.4 s of
    // looping being switched off the pass ends, and that is the second callback.
    sound->loop(true);
    sound->play();
    advance(audio.sounds(), 3.0);
    EXPECT_TRUE(sound->isPlaying());
    sound->loop(false); // ends after the current pass
    advance(audio.sounds(), 0.4);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_EQ(ended, 2);
}

TEST_P(SoundLayerTest, ALoopingStreamWrapsAroundInsteadOfEnding)
{
    // Created as a looping stream. 13 s crosses the 6 s end twice without a finished callback.
    Sound* music = audio.sounds().createSound(nullptr, "m", "music_night.ogg", true, true);
    int ended = 0;
    music->setFinishedCallback([&](Sound*) { ++ended; });
    music->play();
    advance(audio.sounds(), 13.0, 0.1f);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(ended, 0);
    // Long frames: the layer refills between slices of the frame.
    advance(audio.sounds(), 6.0, 2.0f);
    EXPECT_TRUE(music->isPlaying());
}

TEST_P(SoundLayerTest, VolumeIsClampedAndStaysWithTheSound)
{
    Sound* sound = audio.sounds().createSound(audio.scene(), "v", "shot.ogg");
    // Volumes outside 0..1 are clamped when set, and play keeps the volume that was set before it.
    for (auto [given, kept] : {std::pair{0.5f, 0.5f}, {1.7f, 1.0f}, {-0.2f, 0.0f}, {1.0f, 1.0f}}) {
        sound->setVolume(given);
        EXPECT_FLOAT_EQ(sound->getVolume(), kept);
    }
    sound->setVolume(0.3f);
    sound->play();
    EXPECT_FLOAT_EQ(sound->getVolume(), 0.3f);
}

TEST_P(SoundLayerTest, WhenSourcesRunOutAPlayDoesNothingUntilOneIsFree)
{
    std::vector<Sound*> shots;
    // One sound more than MaxSources. The last play finds no free source, so that sound stays
    // silent, and a later update does not start it either.
    for (int i = 0; i < SoundManager::MaxSources + 1; ++i) {
        shots.push_back(audio.sounds().createSound(audio.scene(), "s" + std::to_string(i),
                                                   "growl.ogg"));
        shots.back()->play();
    }
    EXPECT_EQ(audio.sounds().getSourcesInUse(), SoundManager::MaxSources);
    EXPECT_FALSE(shots.back()->isPlaying());
    audio.sounds().update(0.05f);
    EXPECT_TRUE(shots.front()->isPlaying());
    EXPECT_FALSE(shots.back()->isPlaying());

    // Releasing the first sound's source stops it and frees exactly one source, which the waiting
    // sound's next play takes.
    audio.sounds().releaseSoundSource(shots.front());
    EXPECT_FALSE(shots.front()->isPlaying());
    shots.back()->play();
    EXPECT_TRUE(shots.back()->isPlaying());
    EXPECT_EQ(audio.sounds().getSourcesInUse(), SoundManager::MaxSources);
    // 1.2 s is longer than growl's 1 s, so every source has come back by then.
    advance(audio.sounds(), 1.2);
    EXPECT_EQ(audio.sounds().getSourcesInUse(), 0);
    // The released sound is still usable.
    shots.front()->play();
    EXPECT_TRUE(shots.front()->isPlaying());
}

TEST_P(SoundLayerTest, CallbacksMayDestroyAndPlaySoundsWhileEndsAreReported)
{
    Sound* first = audio.sounds().createSound(audio.scene(), "first", "shot.ogg");
    audio.sounds().createSound(audio.scene(), "second", "shot.ogg");
    Sound* follow = audio.sounds().createSound(audio.scene(), "follow", "pickup.ogg");
    int secondEnded = 0;
    audio.sounds().getSound("second")->setFinishedCallback([&](Sound*) { ++secondEnded; });
    // The callback destroys a sound that ended in the same update, then destroys itself, then
    // starts another sound. The second sound's callback must never run.
    first->setFinishedCallback([&](Sound* self) {
        audio.sounds().destroySound("second"); // ended in the same update
        audio.sounds().destroySound(self);
        follow->play();
    });
    audio.sounds().playSound("first");
    audio.sounds().playSound("second");
    // 0.3 s passes the 0.25 s end of both shots, but not the end of the 0.3 s pickup started from
    // inside the callback.
    advance(audio.sounds(), 0.3);
    EXPECT_FALSE(audio.sounds().hasSound("first"));
    EXPECT_FALSE(audio.sounds().hasSound("second"));
    EXPECT_EQ(secondEnded, 0);
    EXPECT_TRUE(follow->isPlaying());
}

TEST_P(SoundLayerTest, AttachedSoundsFollowTheirNodeAndSurviveItsDestruction)
{
    Ogre::SceneNode* node = audio.scene()->getRootSceneNode()->createChildSceneNode();
    Sound* sound = audio.sounds().createSound(audio.scene(), "n", "growl.ogg");
    node->attachObject(sound);
    sound->play();
    audio.sounds().update(0.05f);
    // Destroying the node detaches the sound, which keeps playing unattached. It can then be
    // attached to a new node, and destroying the sound detaches it from that node.
    audio.scene()->destroySceneNode(node);
    EXPECT_EQ(sound->getParentNode(), nullptr);
    audio.sounds().update(0.05f);
    EXPECT_TRUE(sound->isPlaying());
    // Attaching elsewhere works after the old node went.
    Ogre::SceneNode* other = audio.scene()->getRootSceneNode()->createChildSceneNode();
    other->attachObject(sound);
    audio.sounds().destroySound("n");
    EXPECT_EQ(other->numAttachedObjects(), 0u);
}

TEST_P(SoundLayerTest, SoundsOfOneNameAndOneFileAreSharedNotDuplicated)
{
    Sound* a = audio.sounds().createSound(audio.scene(), "x", "shot.ogg");
    // Creating a name already in use returns the existing sound and ignores the new file. The same
    // file under a new name gets its own sound.
    EXPECT_EQ(audio.sounds().createSound(audio.scene(), "x", "pickup.ogg"), a);
    Sound* b = audio.sounds().createSound(audio.scene(), "y", "shot.ogg");
    EXPECT_NE(a, b);
    EXPECT_EQ(audio.sounds().getSoundCount(), 2u);
    audio.sounds().destroySound("unknown");
    audio.sounds().destroySound("x");
    EXPECT_EQ(audio.sounds().getSound("x"), nullptr);
    b->play(); // the shared decoded data outlives the first sound
    EXPECT_TRUE(b->isPlaying());
}

TEST_P(SoundLayerTest, AMissingFileGivesASoundThatNeverPlaysAndOneLogLine)
{
    // Both sounds exist but cannot be read. Play and update leave them silent, and the missing
    // file is logged only once across both creations and the play.
    Sound* a = audio.sounds().createSound(audio.scene(), "a", "nothere.ogg");
    Sound* b = audio.sounds().createSound(audio.scene(), "b", "nothere.ogg");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(a->isReadable());
    a->play();
    EXPECT_FALSE(a->isPlaying());
    audio.sounds().update(0.1f);
    EXPECT_FALSE(a->isPlaying());
    size_t lines = 0;
    for (const std::string& line : audio.ogreLog().lines())
        lines += line.find("nothere.ogg") != std::string::npos;
    EXPECT_EQ(lines, 1u);
}

INSTANTIATE_TEST_SUITE_P(Modes, SoundLayerTest,
                         ::testing::Values(SoundManager::Mode::Silent,
                                           SoundManager::Mode::Loopback),
                         [](const auto& info) {
                             // Names each instance Silent or Loopback instead of by its index.
                             return info.param == SoundManager::Mode::Silent ? "Silent"
                                                                             : "Loopback";
                         });

// Energy of the left and right channels of the last mixed slice.
std::pair<double, double> channelEnergy(const SoundManager& sounds)
{
    // Sums the squared samples of the interleaved stereo slice, with even indices left and odd
    // ones right, and skips a trailing odd sample. The sums are kept in double because a slice's
    // sum of squares can go beyond the range of int.
    double left = 0, right = 0;
    const std::vector<short>& mix = sounds.getLoopbackMix();
    for (size_t i = 0; i + 1 < mix.size(); i += 2) {
        left += double(mix[i]) * mix[i];
        right += double(mix[i + 1]) * mix[i + 1];
    }
    return {left, right};
}

// What OpenAL mixes: an attached sound is heard from its node's side of
// the listener, follows the node when it moves, and its volume applies.
TEST(SoundMix, AttachedSoundsAreHeardFromWhereTheirNodeIs)
{
    AudioFixture audio(SoundManager::Mode::Loopback);
    ASSERT_EQ(audio.sounds().getMode(), SoundManager::Mode::Loopback);
    Ogre::SceneNode* node = audio.scene()->getRootSceneNode()->createChildSceneNode();
    // Placed left of the listener, so the left channel must carry more than four times the right
    // channel's energy.
    node->setPosition(-5, 0, 0);
    // Created looping, so the 1 s growl is still sounding across every settle in the test.
    Sound* sound = audio.sounds().createSound(audio.scene(), "g", "growl.ogg", false, true);
    node->attachObject(sound);
    // OpenAL takes a change in at its next mix and eases into it over that
    // one: the third mix after a change is wholly the new state.
    auto settle = [&] {
        for (int i = 0; i < 3; ++i)
            audio.sounds().update(0.05f);
    };
    sound->play();
    settle();
    auto [left, right] = channelEnergy(audio.sounds());
    EXPECT_GT(left, 4 * right);

    node->setPosition(5, 0, 0);
    settle();
    std::tie(left, right) = channelEnergy(audio.sounds());
    EXPECT_GT(right, 4 * left);

    // The listener moved past the sound hears it from the other side.
    audio.sounds().getListener()->setPosition({10, 0, 0});
    settle();
    std::tie(left, right) = channelEnergy(audio.sounds());
    // With the listener at x = 10, the sound at x = 5 lies on its left again.
    EXPECT_GT(left, 4 * right);

    // Volume 0 must bring the whole mix down to near silence.
    sound->setVolume(0);
    settle();
    std::tie(left, right) = channelEnergy(audio.sounds());
    EXPECT_LT(left + right, 1e4); // dither only: the sound above is about 1e10
}

// Damaged copies of a shipped sound: a clear log line naming the file or a
// shorter sound, never a crash.
TEST(SoundFiles, TruncatedAndMutatedFilesAreReportedOrPlayedSafely)
{
    AudioFixture audio(SoundManager::Mode::Loopback);
    Testing::TempFolder folder;
    Ogre::DataStreamPtr original = Ogre::ResourceGroupManager::getSingleton().openResource(
        "music_night.ogg", "KestrunSound");
    std::string bytes = original->getAsString();
    // The copies of the shipped music are: empty, the first 40 bytes only, and the first half.
    std::vector<std::pair<std::string, std::string>> copies = {
        {"empty.ogg", ""},
        {"header.ogg", bytes.substr(0, 40)},
        {"half.ogg", bytes.substr(0, bytes.size() / 2)},
    };
    // Five more copies each have 16 bytes flipped by the same XOR mask. The spots are the start,
    // 30, 200, a third of the way in, and 10 bytes before the end, where only those last 10 bytes
    // are changed.
    for (size_t at : {size_t(0), size_t(30), size_t(200), bytes.size() / 3, bytes.size() - 10}) {
        std::string mutated = bytes;
        for (size_t i = at; i < std::min(at + 16, mutated.size()); ++i)
            mutated[i] = char(mutated[i] ^ 0x5A);
        copies.emplace_back("mutated" + std::to_string(at) + ".ogg", mutated);
    }
    for (auto& [name, data] : copies)
        Testing::writeFile(folder / name, data);
    // The temporary folder joins the same resource group, so the copies open by name like shipped
    // sounds.
    audio.ogre().addResourceLocation(folder.path().string(), "FileSystem", "KestrunSound");

    for (auto& copy : copies) {
        SCOPED_TRACE(copy.first);
        for (bool stream : {false, true}) {
            // Each copy is tried once as a whole sound and once as a stream. The names differ
            // because creating a name already in use would return the first sound.
            Sound* sound = audio.sounds().createSound(nullptr, copy.first + (stream ? "s" : ""),
                                                      copy.first, stream);
            ASSERT_NE(sound, nullptr);
            // An unreadable copy must be named in the log, while a readable one is allowed to play
            // as a shorter sound.
            if (!sound->isReadable()) {
                EXPECT_TRUE(audio.ogreLog().containsText(copy.first));
            }
            sound->play();
            // 7 s is longer than the 6 s file, so any copy that did play must have ended by now.
            advance(audio.sounds(), 7.0, 0.25f);
            EXPECT_FALSE(sound->isPlaying());
        }
    }
    // The empty copy at least must have been reported by name.
    EXPECT_TRUE(audio.ogreLog().containsText("empty.ogg"));
}

// No sound device at all: the game's audio starts silent and says so once.
TEST(SoundDevice, WithoutADeviceTheManagerRunsSilentAndSaysSoOnce)
{
    // Naming no real OpenAL Soft driver leaves no device to open. init still reports success, and
    // the manager falls back to silent mode.
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    AudioFixture audio(SoundManager::Mode::Uninitialised);
    EXPECT_TRUE(audio.sounds().init(""));
    EXPECT_EQ(audio.sounds().getMode(), SoundManager::Mode::Silent);
    // A second init is accepted too, and the count below checks that it does not log the fall-back
    // again.
    EXPECT_TRUE(audio.sounds().init(""));
    EXPECT_FALSE(SoundManager::getSingleton().getMode() == SoundManager::Mode::Uninitialised);
    size_t lines = 0;
    for (const std::string& line : audio.ogreLog().lines())
        lines += line.find("plays silently") != std::string::npos;
    EXPECT_EQ(lines, 1u);
    // In silent mode a stream still reports the file's 8 s length.
    Sound* sound = audio.sounds().createSound(nullptr, "m", "music_wave.ogg", true);
    EXPECT_NEAR(sound->getLength(), 8.0, 0.01);
}

} // namespace
