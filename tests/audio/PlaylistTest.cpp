/*
 * Drives the PlaylistManager singleton directly, without the audio component. Each frame advances
 * the sound manager by the given time and then the playlist by the same time in whole
 * milliseconds. The fixture builds the music streams once per test at MusicVolume 100. Tests
 * register MusicGroups by name, request group changes, and read back the numeric state, the
 * current sound and its volume. As the steps below show, state 0 means nothing is playing, 1 is
 * playing at full volume, 2 is fading out, 5 means the old track has stopped, and 3 is fading in.
 */
#include "core/SettingsStore.h"
#include "platform/Sound.h"
#include "platform/SoundManager.h"
#include "scripting/ScriptManager.h"
#include "tests/audio/AudioFixture.h"
#include "world/MusicGroup.h"
#include "world/PlaylistManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

using namespace Wyrmhollow;

namespace {

// Music (silent mode, deterministic): night 6 s, wave 8 s, dawn 10 s.
class PlaylistTest : public ::testing::Test
{
protected:
    PlaylistTest()
    {
        // The volume is set before createMusicSounds. Tests that change it later see the new value
        // from the next playlist update, as MusicVolumeIsAPercentageClampedToFull checks.
        SettingsStore::getSingleton().setValue("MusicVolume", 100);
        playlist().createMusicSounds();
    }

    static PlaylistManager& playlist() { return PlaylistManager::getSingleton(); }

    // The playlist receives the raw pointer through addGroup. A second group under a name already
    // in use replaces the first one, as ReplacingAGroupKeepsTheNewOne expects.
    static MusicGroup* group(const std::string& name, std::vector<std::string> tracks)
    {
        auto* made = new MusicGroup(name);
        for (const std::string& track : tracks)
            made->addMusic(track);
        playlist().addGroup(made);
        return made;
    }

    // One frame as the audio component runs it.
    void frame(int ms)
    {
        // The sound layer takes seconds and the playlist takes milliseconds, so frame(0) advances
        // neither clock.
        audio_.sounds().update(float(ms) / 1000.0f);
        playlist().update(ms);
    }

    std::string current() const
    {
        // Returns an empty string when there is no current sound, so comparisons still work after
        // the music has ended.
        Sound* sound = playlist().getCurrentSound();
        return sound ? sound->getName() : "";
    }

    // Needs a current sound, because the pointer is dereferenced without a check.
    float volume() const { return playlist().getCurrentSound()->getVolume(); }

    // Starts a group at once (1 ms fades) and runs until it plays.
    void startAtOnce(const std::string& name, PlayType type)
    {
        // Fades of 1 ms on both sides. Three 1 ms frames take a request from idle through starting
        // the track at volume 0 to state 1 at full volume.
        ASSERT_TRUE(playlist().changeMusicGroup(name, 1, 1, type));
        for (int i = 0; i < 3; ++i)
            frame(1);
        ASSERT_EQ(playlist().getState(), 1);
    }

    Testing::AudioFixture audio_;
};

TEST_F(PlaylistTest, EveryMusicFileOfTheSoundGroupBecomesAStream)
{
    // Each music file in the sound group must become a stream sound of the playlist, while an
    // effect such as shot.ogg gets no playlist sound at all.
    for (const char* track : {"music_night.ogg", "music_wave.ogg", "music_dawn.ogg"}) {
        Sound* sound = playlist().getSound(track);
        ASSERT_NE(sound, nullptr) << track;
        EXPECT_TRUE(sound->isStream());
    }
    EXPECT_EQ(playlist().getSound("shot.ogg"), nullptr);
}

TEST_F(PlaylistTest, AChangeFadesTheOldTrackOutAndTheNewOneIn)
{
    SettingsStore::getSingleton().setValue("MusicVolume", 80);
    group("calm", {"music_dawn.ogg"});
    group("fight", {"music_wave.ogg"});
    startAtOnce("calm", PLAYTYPE_LOOP_SINGLE);
    Sound* dawn = playlist().getCurrentSound();
    // A 2000 ms fade-out followed by a 1000 ms fade-in, with full volume at 0.8 because
    // MusicVolume is 80.
    ASSERT_TRUE(playlist().changeMusicGroup("fight", 2000, 1000, PLAYTYPE_LOOP_SINGLE));

    struct Step
    {
        int state;
        const char* track;
        float volume;
    };
    // Each row is 500 ms after the one before. The first frame only enters the fade-out. Each
    // later one removes 0.8 × 500 / 2000 = 0.2 until the stop at 2500 ms. The new track then
    // starts at 0 and gains 0.8 × 500 / 1000 = 0.4 per frame, reaching 0.8 and state 1 at 4000 ms.
    const std::vector<Step> steps = {
        {2, "music_dawn.ogg", 0.8f}, // the fade-out begins
        {2, "music_dawn.ogg", 0.6f},  {2, "music_dawn.ogg", 0.4f}, {2, "music_dawn.ogg", 0.2f},
        {5, "music_wave.ogg", 0.8f},  // old track stopped, new one chosen
        {3, "music_wave.ogg", 0.0f},  // starts silent
        {3, "music_wave.ogg", 0.4f},  {1, "music_wave.ogg", 0.8f},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("after " + std::to_string(500 * (i + 1)) + " ms");
        frame(500);
        EXPECT_EQ(playlist().getState(), steps[i].state);
        EXPECT_EQ(current(), steps[i].track);
        // In state 5 the old track has stopped and the new one has only been chosen, so that row's
        // volume is not checked.
        if (steps[i].state != 5) {
            EXPECT_NEAR(volume(), steps[i].volume, 1e-5);
        }
    }
    EXPECT_FALSE(dawn->isPlaying());
    EXPECT_TRUE(playlist().getCurrentSound()->isPlaying());
}

TEST_F(PlaylistTest, FadeTimesBelowOneMillisecondCountAsOne)
{
    group("calm", {"music_dawn.ogg"});
    group("fight", {"music_wave.ogg"});
    startAtOnce("calm", PLAYTYPE_LOOP_SINGLE);
    // A 0 ms fade-out and a negative fade-in are both expected to behave as 1 ms fades.
    ASSERT_TRUE(playlist().changeMusicGroup("fight", 0, -5, PLAYTYPE_LOOP_SINGLE));
    frame(0);
    frame(0); // an empty frame leaves a whole 1 ms of fade: full volume, no division by 0
    EXPECT_EQ(playlist().getState(), 2);
    EXPECT_FLOAT_EQ(volume(), 1.0f);
    // After that, each 1 ms frame completes one phase: the fade-out ends (5), the new track starts
    // (3), and the 1 ms fade-in finishes (1).
    for (int state : {5, 3, 1}) {
        frame(1);
        EXPECT_EQ(playlist().getState(), state);
    }
    EXPECT_EQ(current(), "music_wave.ogg");
    EXPECT_FLOAT_EQ(volume(), 1.0f);
}

TEST_F(PlaylistTest, MusicVolumeIsAPercentageClampedToFull)
{
    group("calm", {"music_dawn.ogg"});
    startAtOnce("calm", PLAYTYPE_LOOP_SINGLE);
    // The setting is a percentage divided by 100 and clamped to 0..1, so 150 gives 1.0 and -20
    // gives 0.0. Each change shows after one 16 ms frame.
    for (auto [setting, expected] :
         {std::pair{50, 0.5f}, {80, 0.8f}, {150, 1.0f}, {-20, 0.0f}, {0, 0.0f}, {100, 1.0f}}) {
        SettingsStore::getSingleton().setValue("MusicVolume", setting);
        frame(16);
        EXPECT_FLOAT_EQ(volume(), expected) << "MusicVolume " << setting;
    }
}

TEST_F(PlaylistTest, LoopGroupPlaysTheTracksInOrderAndContinuesFromTheGroupsPlace)
{
    group("all", {"music_night.ogg", "music_wave.ogg", "music_dawn.ogg"});
    startAtOnce("all", PLAYTYPE_LOOP_GROUP);
    std::vector<std::string> order{current()};
    for (int i = 0; i < 260; ++i) { // 26 s: night 6, wave 8, dawn 10, night again
        frame(100);
        // order records each change of the current track. The check after every 100 ms frame makes
        // sure no frame falls silent between tracks.
        if (current() != order.back())
            order.push_back(current());
        EXPECT_TRUE(playlist().getCurrentSound()->isPlaying());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"music_night.ogg", "music_wave.ogg",
                                               "music_dawn.ogg", "music_night.ogg"}));
    // Choosing the group again goes on with the track after the last one chosen.
    ASSERT_TRUE(playlist().changeMusicGroup("all", 1, 1, PLAYTYPE_LOOP_GROUP));
    // Four 1 ms frames are enough to reach the new start. Night was the last track chosen, so wave
    // follows.
    for (int i = 0; i < 4; ++i)
        frame(1);
    EXPECT_EQ(current(), "music_wave.ogg");
    // The chosen track is expected in the game log under this prefix.
    EXPECT_TRUE(audio_.gameLog().contains("LUA: Playing: music_dawn.ogg"));
}

TEST_F(PlaylistTest, LoopSingleRepeatsTheFirstTrack)
{
    // Loop-single keeps to the group's first track. Over 13 s the 6 s night track ends twice, and
    // wave is never chosen.
    group("one", {"music_night.ogg", "music_wave.ogg"});
    startAtOnce("one", PLAYTYPE_LOOP_SINGLE);
    for (int i = 0; i < 130; ++i) {
        frame(100);
        EXPECT_EQ(current(), "music_night.ogg");
    }
    EXPECT_TRUE(playlist().getCurrentSound()->isPlaying());
}

TEST(MusicGroupShuffle, NeverRepeatsATrackBackToBack)
{
    Testing::AudioFixture audio;
    // Fixes the C library's random seed before the draws.
    std::srand(7);
    struct Case
    {
        std::vector<std::string> tracks;
        size_t distinct;
    };
    // Each case gives how many distinct tracks its 500 draws must reach. Only a one-track group
    // may return the same track twice in a row.
    for (const Case& c : {Case{{"a"}, 1}, Case{{"a", "b"}, 2}, Case{{"a", "b", "c", "d"}, 4}}) {
        MusicGroup group("g");
        for (const std::string& track : c.tracks)
            group.addMusic(track);
        std::string previous = group.getDifferentRandom();
        std::set<std::string> seen{previous};
        for (int i = 0; i < 500; ++i) {
            std::string next = group.getDifferentRandom();
            if (c.tracks.size() > 1) {
                ASSERT_NE(next, previous) << "draw " << i;
            }
            seen.insert(next);
            previous = next;
        }
        EXPECT_EQ(seen.size(), c.distinct);
    }
    MusicGroup empty("e");
    // An empty group gives an empty name from both kinds of draw.
    EXPECT_EQ(empty.getDifferentRandom(), "");
    EXPECT_EQ(empty.getNext(), "");
}

// A track that ends while a fade runs hands over to the next one instead
// of leaving the music silent for good.
TEST_F(PlaylistTest, ATrackEndingDuringAFadeDoesNotStopTheMusic)
{
    group("all", {"music_night.ogg", "music_wave.ogg"});
    // An 8000 ms fade-in over the 6 s night track. After 7 s wave must be playing, and after 9 s
    // in all the playlist must be at state 1 and full volume.
    ASSERT_TRUE(playlist().changeMusicGroup("all", 1, 8000, PLAYTYPE_LOOP_GROUP));
    for (int i = 0; i < 70; ++i) // the 6 s night ends during the 8 s fade-in
        frame(100);
    EXPECT_EQ(current(), "music_wave.ogg");
    EXPECT_TRUE(playlist().getCurrentSound()->isPlaying());
    for (int i = 0; i < 20; ++i)
        frame(100);
    EXPECT_EQ(playlist().getState(), 1);
    EXPECT_FLOAT_EQ(volume(), 1.0f);

    group("other", {"music_dawn.ogg"});
    // A 30000 ms fade-out with wave already some seconds in. Within the next 8 s dawn must be
    // playing at state 1, far sooner than the fade-out would allow.
    ASSERT_TRUE(playlist().changeMusicGroup("other", 30000, 1, PLAYTYPE_LOOP_SINGLE));
    for (int i = 0; i < 80; ++i) // wave ends (8 s) long before its fade-out would
        frame(100);
    EXPECT_EQ(current(), "music_dawn.ogg");
    EXPECT_TRUE(playlist().getCurrentSound()->isPlaying());
    EXPECT_EQ(playlist().getState(), 1);
}

TEST_F(PlaylistTest, UnknownGroupsAndTracksChangeNothingOrEndSilent)
{
    group("calm", {"music_dawn.ogg"});
    group("broken", {"music_missing.ogg"});
    // An unknown group is refused and the state stays 0. play with no group chosen also returns
    // false and changes nothing.
    EXPECT_FALSE(playlist().changeMusicGroup("nothing", 10, 10, PLAYTYPE_SHUFFLE));
    EXPECT_EQ(playlist().getState(), 0);
    EXPECT_FALSE(playlist().play(true));
    EXPECT_EQ(playlist().getState(), 0);
    startAtOnce("calm", PLAYTYPE_LOOP_SINGLE);
    Sound* dawn = playlist().getCurrentSound();
    // A group whose only track is missing: the old track fades out and stops, and within 500 ms
    // the playlist is back at state 0 with no current sound.
    ASSERT_TRUE(playlist().changeMusicGroup("broken", 100, 100, PLAYTYPE_LOOP_SINGLE));
    for (int i = 0; i < 10; ++i)
        frame(50);
    EXPECT_EQ(playlist().getState(), 0);
    EXPECT_EQ(playlist().getCurrentSound(), nullptr);
    EXPECT_FALSE(dawn->isPlaying());
}

TEST_F(PlaylistTest, ReplacingAGroupKeepsTheNewOne)
{
    group("calm", {"music_dawn.ogg"});
    group("calm", {"music_wave.ogg"});
    startAtOnce("calm", PLAYTYPE_LOOP_SINGLE);
    EXPECT_EQ(current(), "music_wave.ogg");
}

} // namespace

namespace {

// The shipped scripts' playlist over the shipped music; a restart's new
// playlist starts from nothing and builds its sounds again.
TEST(ShippedPlaylist, TheGameStartsItsCalmMusicAndARestartLeavesNothingBehind)
{
    Testing::AudioFixture audio;
    // Adds the shipped archive to the fixture's resources, so buildPlaylist works from the game's
    // own scripts and music.
    audio.ogre().addResourceLocation(std::string(WH_RUN_DIR) + "/Core.dll", "Zip", "Kestrun");
    SettingsStore::getSingleton().setValue("MusicVolume", 80);
    for (int game = 0; game < 2; ++game) {
        SCOPED_TRACE("game " + std::to_string(game));
        PlaylistManager& playlist = PlaylistManager::getSingleton();
        playlist.buildPlaylist();
        // Each build is expected to create exactly the three music sounds.
        EXPECT_EQ(audio.sounds().getSoundCount(), 3u);
        // 250 frames of 16 ms (4 s) must reach a calm track playing at state 1, at volume 0.8 from
        // MusicVolume 80.
        for (int i = 0; i < 250; ++i) {
            audio.sounds().update(0.016f);
            playlist.update(16);
        }
        ASSERT_NE(playlist.getCurrentSound(), nullptr);
        const std::string track = playlist.getCurrentSound()->getName();
        EXPECT_TRUE(track == "music_night.ogg" || track == "music_dawn.ogg") << track;
        EXPECT_EQ(playlist.getState(), 1);
        EXPECT_FLOAT_EQ(playlist.getCurrentSound()->getVolume(), 0.8f);
        // Destroying the playlist and the script manager must free every sound and source, so the
        // second pass starts from an empty sound manager.
        PlaylistManager::destroySingleton();
        ScriptManager::destroyInstance();
        EXPECT_EQ(audio.sounds().getSoundCount(), 0u);
        EXPECT_EQ(audio.sounds().getSourcesInUse(), 0);
    }
    EXPECT_FALSE(audio.gameLog().containsText("ERROR"));
}

} // namespace
