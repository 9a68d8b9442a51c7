/*
 * Runs the audio bindings against a silent sound manager. The sound manager reads from the archive
 * in the run directory, and the script host carries a playlist hook. The tests build the playlist
 * from that hook, pick tracks from music groups, play and stop sounds through the audio component,
 * and fill an object's sound list through each overload. The fixture tears itself down in a fixed
 * order: the playlist manager goes in the fixture destructor, then the script host, then the sound
 * singletons in SoundTeardown.
 */
#include "core/Attribute.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "core/SettingsStore.h"
#include "platform/Sound.h"
#include "platform/SoundManager.h"
#include "scripting/ScriptManager.h"
#include "tests/scripting/ScriptTestHost.h"
#include "world/PlaylistManager.h"
#include "world/SoundList.h"

#include <PlatformConfig.h>

#include <gtest/gtest.h>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::ScriptTestHost;

namespace {

// Defines the hook that buildPlaylist runs. It makes the group "calm" with two tracks, hands the
// group to the playlist manager and switches to it with the loop-group play type.
const char* const PlaylistScript = R"(
function Init_CreatePlaylist()
    local calm = MusicGroup("calm")
    calm:addMusic("music_night.ogg")
    calm:addMusic("music_dawn.ogg")
    PlaylistManager.instance:addGroup(calm)
    PlaylistManager.instance:changeMusicGroup("calm", 10, 20, enum.PLAYTYPE_LOOP_GROUP)
end
)";

// Silent sound (deterministic) over the built sound archive; everything
// audible is taken down after the script host.
class AudioBindingTest : public ::testing::Test
{
protected:
    // It is declared before host_, and members are destroyed in reverse order, so this destructor
    // runs after the script host is gone.
    struct SoundTeardown
    {
        ~SoundTeardown()
        {
            PlaylistManager::destroySingleton();
            SoundManager::destroySingleton();
        }
    };

    // Members are built before this body runs, so host_ has already loaded its script when the
    // archive is added under the group "KestrunSound" and the sound manager starts silently.
    AudioBindingTest()
    {
        host_.ogre().addResourceLocation(std::string(WH_RUN_DIR) + "/System.dll", "Zip",
                                         "KestrunSound");
        SoundManager::getSingleton().initSilent();
        SettingsStore::getSingleton().setValue("MusicVolume", 100);
    }

    // This body runs before any member is destroyed, so the playlist manager goes while the script
    // host still exists. SoundTeardown calls destroySingleton for it again later.
    ~AudioBindingTest() override { PlaylistManager::destroySingleton(); }

    SoundTeardown teardown_;
    // The host is given the playlist script under the name "Music.out".
    ScriptTestHost host_{{{"Music.out", PlaylistScript}}};
};

TEST_F(AudioBindingTest, BuildingThePlaylistRunsTheHookWhoseGroupsTheManagerKeeps)
{
    PlaylistManager& playlist = PlaylistManager::getSingleton();
    // Building the playlist runs Init_CreatePlaylist. A full garbage collection afterwards must
    // not free the group that Lua created and passed to addGroup.
    playlist.buildPlaylist();
    EXPECT_EQ(host_.run("collectgarbage()"), ""); // the adopted group survives
    EXPECT_EQ(playlist.getState(), 4);
    // Three rounds of updates to both managers are enough for the first track of "calm" to be
    // chosen and playing.
    for (int i = 0; i < 3; ++i) {
        SoundManager::getSingleton().update(0.05f);
        playlist.update(50);
    }
    ASSERT_NE(playlist.getCurrentSound(), nullptr);
    EXPECT_EQ(playlist.getCurrentSound()->getName(), "music_night.ogg");
    EXPECT_TRUE(playlist.getCurrentSound()->isPlaying());
    // While the track plays, play(true) answers false. Changing to the unknown group "none" also
    // answers false and moves the state from 4 to 1.
    EXPECT_EQ(host_.text("PlaylistManager.instance:play(true)"), "false");
    EXPECT_EQ(host_.text("PlaylistManager.instance:changeMusicGroup('none', 1, 1, 0)"), "false");
    EXPECT_EQ(playlist.getState(), 1);
    // The play is logged once over all three update rounds.
    EXPECT_EQ(host_.gameLog().count("LUA: Playing: music_night.ogg"), 1u);
}

TEST_F(AudioBindingTest, MusicGroupsAnswerScriptsByTheirOwnNames)
{
    // g is a global so the later run and text calls can reach it.
    EXPECT_EQ(host_.run("g = MusicGroup('fight') g:addMusic('a') g:addMusic('b')"), "");
    EXPECT_EQ(host_.text("g:getName()"), "fight");
    EXPECT_EQ(host_.text("type(g:getMusicList())"), "userdata"); // a stringvector
    // Twenty draws from getRandom stay within the group's two names.
    EXPECT_EQ(host_.run("for i = 1, 20 do local r = g:getRandom() assert(r == 'a' or r == 'b') end"),
              "");
    // getDifferentRandom never returns the previous pick, so with two tracks the draws alternate.
    EXPECT_EQ(host_.run("local first = g:getDifferentRandom() "
                        "for i = 1, 20 do local n = g:getDifferentRandom() "
                        "assert(n ~= first) first = n end"),
              "");
}

TEST_F(AudioBindingTest, ScriptsPlayAndStopNamedSoundsThroughTheAudioComponent)
{
    ASSERT_EQ(host_.text("AudioComponent.instance ~= nil"), "true");
    // Passing true makes the sound loop, as the checks below show.
    EXPECT_EQ(host_.run("AudioComponent.instance:playSound('music_wave.ogg', true)"), "");
    Sound* sound = SoundManager::getSingleton().getSound("music_wave.ogg");
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(sound->isLooping());
    EXPECT_EQ(host_.run("AudioComponent.instance:stopSound('music_wave.ogg')"), "");
    EXPECT_FALSE(sound->isPlaying());
}

TEST_F(AudioBindingTest, EveryFormOfTheSoundListReachesTheObjectsList)
{
    ScriptManager* scripts = ScriptManager::getSingleton();
    ASSERT_NE(scripts, nullptr);
    GameObject* object = ObjectManager::getSingleton().createObject();
    // Registering to "Audio" gives the object the SoundList that is read back from AttrSoundList.
    ObjectManager::getSingleton().registerToComponents(object, {"Audio"});
    SoundList* list = object->getAttribute<SoundList*>(AttrSoundList);
    const std::string self = "ObjectManager.instance:getObject(" +
                             std::to_string(object->getID()) + "):getSoundList(enum.AttrSoundList)";
    EXPECT_EQ(host_.run("l = " + self), "");
    // Each form of both adders is called, plus both forms of addInstantSound. The default-queue
    // adder fills the queue named "DEFAULT".
    EXPECT_EQ(host_.run("l:addSoundToQueue('q', 'a', 'shot.ogg', 3, 9) "
                        "l:addSoundToQueue('q', 'b', 'shot.ogg', true) "
                        "l:addSoundToQueue('q', 'c', 'shot.ogg') "
                        "l:addSoundToDefaultQueue('d', 'shot.ogg', 3, 9) "
                        "l:addSoundToDefaultQueue('e', 'shot.ogg', true) "
                        "l:addSoundToDefaultQueue('f', 'shot.ogg') "
                        "l:addInstantSound('g', 'shot.ogg') l:addInstantSound('h', 'shot.ogg', true)"),
              "");
    struct Expected
    {
        const char* name;
        bool loop;
        int plays;
        int extra;
    };
    std::vector<const SoundList::SoundEntry*> entries = list->getQueue("q");
    for (const SoundList::SoundEntry* entry : list->getQueue("DEFAULT"))
        entries.push_back(entry);
    // Entries a, b and c are in queue "q", and d, e and f are in DEFAULT. The same arguments mean
    // different things per adder: (3, 9) on a queue gives 3 plays and extra 9, but on the default
    // queue it gives loop, 9 plays and extra 0. true alone gives loop with 1 play.
    const std::vector<Expected> expected = {{"a", false, 3, 9}, {"b", true, 1, 0},
                                            {"c", false, 1, 0}, {"d", true, 9, 0},
                                            {"e", true, 1, 0},  {"f", false, 1, 0}};
    // The instant sounds g and h appear in neither queue, so there are six entries.
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(entries[i]->name, expected[i].name);
        EXPECT_EQ(entries[i]->loop, expected[i].loop);
        EXPECT_EQ(entries[i]->playsLeft, expected[i].plays);
        EXPECT_EQ(entries[i]->extra, expected[i].extra);
    }
    // After removing c and b, the queue "q" and both forms of removeAll, the test still expects
    // one entry in "q".
    EXPECT_EQ(host_.run("l:removeSound('c') l:removeSound('b', true, true) l:removeQueue('q') "
                        "l:removeAll() l:removeAll(false)"),
              "");
    EXPECT_EQ(list->getQueue("q").size(), 1u);
    // addInstantSound with one argument matches none of the bound overloads, so the binding layer
    // reports the error.
    EXPECT_NE(host_.run("l:addInstantSound('x')").find("No matching overload found"),
              std::string::npos);
}

} // namespace
