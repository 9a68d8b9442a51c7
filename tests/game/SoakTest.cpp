// Ten minutes of play on the simulated clock: the shipped scripts run the
// suburb while the scripted player plays the hero through the game's own
// keyboard and mouse components (to an offered drop point, fighting its
// wave, taking the package and on to the next), a restless hand now and
// then pressing other keys (weapons, reload, camera, music) and pausing.
// No line of the program log may report an error; what the game holds is
// counted every ten seconds and must not grow beyond what the live enemies
// bring; a game that ends is restarted with the key the end screen names,
// and a restart leaves nothing of the game behind. Most counts must find
// zombies alive and several waves must end, or the run soaked no fight.
#include "core/Attribute.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "scripting/ScriptManager.h"
#include "tests/content/BotGame.h"
#include "tests/content/ScriptedPlayer.h"
#include "tests/game/GameCensus.h"
#include "tests/game/GameLoopFixture.h"
#include "tests/support/InjectedInput.h"
#include "tests/support/LogCapture.h"
#include "world/GameStates.h"
#include "world/ObjectTypes.h"
#include "world/WorldManager.h"

#include <OISKeyboard.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::BotGame;
using Wyrmhollow::Testing::Census;
using Wyrmhollow::Testing::GameLoopFixture;
using Wyrmhollow::Testing::ScriptedPlayer;
using Wyrmhollow::Testing::censusOf;
using Wyrmhollow::Testing::loadAllMedia;
using Wyrmhollow::Testing::press;
using Wyrmhollow::Testing::scriptMemoryKilobytes;

namespace {

constexpr std::uint64_t kPlayMs = 10 * 60 * 1000;
constexpr std::uint64_t kSampleMs = 10 * 1000;
constexpr unsigned kSeed = 20261214;

// The player's plans for the games in turn: every other game fights every
// wave; between them the hero dies at the beacon or lets it fall, so that
// the end screens of lost games come up too.
const ScriptedPlayer::Plan kPlans[] = {ScriptedPlayer::Plan::Win, ScriptedPlayer::Plan::StandAtBeacon,
                                       ScriptedPlayer::Plan::Win, ScriptedPlayer::Plan::LeaveBeacon};

// Resources Ogre keeps for the whole process once something used them.
const std::set<std::string> kCachedResources = {"materials", "textures", "meshes"};

bool scriptsDefine(const std::string& function)
{
    lua_State* lua = ScriptManager::getSingleton()->getState();
    lua_getglobal(lua, function.c_str());
    const bool defined = lua_isfunction(lua, -1);
    lua_pop(lua, 1);
    return defined;
}

int objectType(const GameObject& object)
{
    return object.attributeExists(AttrObjectType) ? object.getAttribute<int>(AttrObjectType) : -1;
}

std::vector<GameObject*> objectsOfType(int type)
{
    std::vector<GameObject*> found;
    ObjectManager& objects = ObjectManager::getSingleton();
    for (int id : objects.getObjectIds())
        if (GameObject* object = objects.findObject(id); object && objectType(*object) == type)
            found.push_back(object);
    return found;
}

std::size_t livingZombies()
{
    const std::vector<GameObject*> zombies = objectsOfType(OBJECT_ZOMBIE);
    return std::count_if(zombies.begin(), zombies.end(), [](const GameObject* zombie) {
        return zombie->attributeExists(AttrHitPoints) && zombie->getAttribute<int>(AttrHitPoints) > 0;
    });
}

// A hand besides the player's that now and then presses a key the player
// would not: another weapon (grenades and mines too, which the player then
// throws or lays until it takes its own weapon back), a reload, the camera
// view, the music volume.
class RestlessHand
{
public:
    explicit RestlessHand(unsigned seed) : random_(seed) {}

    void step(std::uint64_t now)
    {
        if (now < nextKey_)
            return;
        static const OIS::KeyCode keys[] = {OIS::KC_1, OIS::KC_2, OIS::KC_3, OIS::KC_4,
                                            OIS::KC_5, OIS::KC_6, OIS::KC_7, OIS::KC_9,
                                            OIS::KC_0, OIS::KC_E, OIS::KC_Q, OIS::KC_R,
                                            OIS::KC_R, OIS::KC_TAB, OIS::KC_M};
        if (nextKey_ > 0)
            press(keys[random_() % (sizeof keys / sizeof keys[0])]);
        nextKey_ = now + 3000 + random_() % 12000;
    }

private:
    std::mt19937 random_;
    std::uint64_t nextKey_ = 0;
};

struct Sample
{
    Census census;
    std::size_t luaKilobytes;
    std::size_t enemies; // zombie objects, living or fallen
    std::size_t living;
};

class SoakTest : public ::testing::Test
{
protected:
    GameLoopFixture& fixture() { return game_.fixture(); }
    int state() { return fixture().loop().getCurrentState(); }

    // One frame of the run's clock, the player playing in it; the program
    // log's errors are gathered (and the captured lines dropped, so a long
    // run keeps little).
    void frame(ScriptedPlayer* player = nullptr)
    {
        game_.frame(player);
        if (game_.time() % 1024 == 0) {
            errors_ += fixture().errorLines();
            fixture().gameLog().clear();
        }
    }

    void play(ScriptedPlayer& player, std::uint64_t milliseconds)
    {
        for (std::uint64_t played = 0; played < milliseconds && state() == GAMESTATE_RUNNING;
             played += BotGame::FrameMilliseconds)
            frame(&player);
    }

    // Escape and Return in the pause: the restart the player asks for.
    void restartFromPause(ScriptedPlayer& player)
    {
        player.release();
        press(OIS::KC_ESCAPE);
        frame();
        ASSERT_EQ(state(), GAMESTATE_PAUSED);
        press(OIS::KC_RETURN);
        frame();
        ASSERT_EQ(state(), GAMESTATE_MAINMENU);
        frame();
    }

    // What one live enemy adds to the census: one made by type as a spawn
    // point makes it, counted, and deleted again at once.
    void measureEnemy()
    {
        if (!scriptsDefine("Create_Zombie"))
            return;
        const Census before = censusOf(fixture());
        const std::size_t luaBefore = scriptMemoryKilobytes();
        GameObject* enemy = ObjectManager::getSingleton().createObject("Zombie");
        ASSERT_NE(enemy, nullptr) << fixture().errorLines();
        EXPECT_EQ(objectType(*enemy), OBJECT_ZOMBIE);
        const Census with = censusOf(fixture());
        enemyLua_ = static_cast<long>(scriptMemoryKilobytes()) - static_cast<long>(luaBefore);
        for (const auto& [what, count] : with)
            enemyFootprint_[what] = static_cast<long>(count) - static_cast<long>(before.at(what));
        ObjectManager::getSingleton().deleteObject(enemy->getID(), false);
        EXPECT_EQ(censusOf(fixture())["objects"], before.at("objects"));
    }

    Sample sample()
    {
        return {censusOf(fixture()), scriptMemoryKilobytes(), objectsOfType(OBJECT_ZOMBIE).size(),
                livingZombies()};
    }

    BotGame game_{kSeed};
    std::string errors_;
    std::map<std::string, long> enemyFootprint_;
    long enemyLua_ = 0;
};

// The main menu after a restart holds what it held after the first one, but
// for what Ogre keeps cached for the process.
void expectAsTheMenu(const Census& menu, const Census& now, const std::string& when)
{
    for (const auto& [what, count] : now) {
        if (!kCachedResources.count(what)) {
            EXPECT_EQ(count, menu.at(what)) << what << " " << when;
        }
    }
}

// What a fight holds (its zombies' parts, effects, marks) comes and goes
// with it, and one count may catch a grenade's burst of effects; what leaks
// stays and lifts every later count, the lowest ones too. So even the lowest
// value of the last third of the run may exceed the usual value (the
// median) of the first third only by a little: a leak of one thing per
// shot, hit or death over ten minutes stands far above that.
void expectBounded(const std::string& what, const std::vector<long>& values)
{
    ASSERT_GE(values.size(), 6u);
    const auto third = static_cast<long>(values.size() / 3);
    std::vector<long> first(values.begin(), values.begin() + third);
    std::nth_element(first.begin(), first.begin() + third / 2, first.end());
    const long early = first[static_cast<std::size_t>(third / 2)];
    const long late = *std::min_element(values.end() - third, values.end());
    const long allowance = std::max(8L, early / 10);
    std::ostringstream series;
    for (long value : values)
        series << value << " ";
    EXPECT_LE(late, early + allowance) << what << " grows over the run: " << series.str();
}

TEST_F(SoakTest, TenMinutesOfPlayStayBoundedAndARestartLeavesNothingBehind)
{
    ASSERT_FALSE(HasFatalFailure()) << errors_;
    // A short game first; then everything that stays cached for the process
    // is loaded before the main menu is counted.
    {
        ScriptedPlayer first(ScriptedPlayer::Plan::Win, kSeed);
        play(first, 5000);
        restartFromPause(first);
        ASSERT_FALSE(HasFatalFailure());
    }
    loadAllMedia();
    const Census menu = censusOf(fixture());

    std::vector<Sample> samples;
    std::vector<int> endings;
    int wavesCleared = 0;
    RestlessHand hand(kSeed);
    std::uint64_t played = 0;
    std::uint64_t nextSample = 0;
    std::uint64_t nextPause = 90000;
    std::optional<ScriptedPlayer> player;
    for (unsigned gameNumber = 1; played < kPlayMs; ++gameNumber) {
        game_.startGame();
        ASSERT_FALSE(HasFatalFailure()) << errors_;
        player.emplace(kPlans[(gameNumber - 1) % std::size(kPlans)], kSeed + gameNumber);
        if (enemyFootprint_.empty())
            measureEnemy();
        while (played < kPlayMs && state() == GAMESTATE_RUNNING) {
            if (played >= nextSample) {
                samples.push_back(sample());
                nextSample += kSampleMs;
            }
            if (played >= nextPause) {
                // A pause stops the game; Escape goes on with it.
                player->release();
                press(OIS::KC_ESCAPE);
                for (int i = 0; i < 30; ++i)
                    frame();
                ASSERT_EQ(state(), GAMESTATE_PAUSED);
                press(OIS::KC_ESCAPE);
                frame();
                nextPause += 90000;
                continue;
            }
            hand.step(game_.time());
            frame(&*player);
            played += BotGame::FrameMilliseconds;
        }
        wavesCleared += WorldManager::getSingleton().dropPointsCleared();
        const int ended = state();
        if (ended == GAMESTATE_RUNNING)
            break;
        // An end screen: Return starts over.
        ASSERT_NE(ended & GAMESTATE_GAMEOVER, 0) << "the game left play for state " << ended;
        endings.push_back(ended);
        player->release();
        frame();
        press(OIS::KC_RETURN);
        frame();
        ASSERT_EQ(state(), GAMESTATE_MAINMENU);
        frame();
        expectAsTheMenu(menu, censusOf(fixture()), "after a game that ended in state " + std::to_string(ended));
    }
    errors_ += fixture().errorLines();
    fixture().gameLog().clear();
    EXPECT_EQ(errors_, "");

    // The run soaked fights: zombies were alive at most counts, and waves
    // ended, cleared or lost.
    const long wavesLost = std::count_if(endings.begin(), endings.end(), [](int ending) {
        return ending == GAMESTATE_HERODEAD || ending == GAMESTATE_BEACONDESTROYED;
    });
    std::ostringstream summary;
    std::size_t fighting = 0;
    summary << samples.size() << " samples, zombies alive at each:";
    for (const Sample& s : samples) {
        summary << " " << s.living;
        fighting += s.living > 0 ? 1 : 0;
    }
    summary << "; waves cleared " << wavesCleared << ", lost " << wavesLost << "; games ended in states:";
    for (int ending : endings)
        summary << " " << ending;
    RecordProperty("soak", summary.str());
    std::printf("%s\n", summary.str().c_str());
    EXPECT_GT(fighting * 2, samples.size()) << summary.str();
    EXPECT_GE(wavesCleared + wavesLost, 6) << summary.str();

    for (const auto& [what, count] : samples.front().census) {
        const long perEnemy = enemyFootprint_.count(what) ? enemyFootprint_[what] : 0;
        std::vector<long> values;
        for (const Sample& s : samples)
            values.push_back(static_cast<long>(s.census.at(what)) - perEnemy * static_cast<long>(s.enemies));
        expectBounded(what, values);
    }
    std::vector<long> lua;
    for (const Sample& s : samples)
        lua.push_back(static_cast<long>(s.luaKilobytes) - enemyLua_ * static_cast<long>(s.enemies));
    expectBounded("script memory (KB)", lua);

    // The last game, ended as a player ends it, leaves the menu as it was;
    // once more, and even the cached resources stay as they are (all that
    // the media hold was loaded before the menu was first counted).
    if (state() == GAMESTATE_RUNNING)
        restartFromPause(*player);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(state(), GAMESTATE_MAINMENU);
    const Census afterSoak = censusOf(fixture());
    expectAsTheMenu(menu, afterSoak, "after the soak");
    game_.startGame();
    ASSERT_FALSE(HasFatalFailure());
    {
        ScriptedPlayer last(ScriptedPlayer::Plan::Win, kSeed);
        play(last, 5000);
        restartFromPause(last);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EQ(censusOf(fixture()), afterSoak);
    EXPECT_EQ(fixture().errorLines(), "");
}

} // namespace
