// Ten minutes of play on the simulated clock: the shipped scripts run the
// suburb while a driver plays the hero through the game's own keyboard and
// mouse components as a person would (walking about, to the drop points and
// to items lying about, firing, changing and reloading weapons, pausing).
// No line of the program log may report an error; what the game holds is
// counted every half minute and must not grow beyond what the live enemies
// bring; a game that ends is restarted with the key the end screen names,
// and a restart leaves nothing of the game behind.
#include "components/CameraComponent.h"
#include "components/KeyboardControlComponent.h"
#include "components/MouseControlComponent.h"
#include "core/Attribute.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "scripting/ScriptManager.h"
#include "tests/game/GameCensus.h"
#include "tests/game/GameLoopFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/InjectedInput.h"
#include "world/GameStates.h"
#include "world/ObjectTypes.h"
#include "world/SpawnList.h"

#include <OISKeyboard.h>
#include <OISMouse.h>
#include <OgreCamera.h>
#include <OgreMath.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::Census;
using Wyrmhollow::Testing::GameLoopFixture;
using Wyrmhollow::Testing::censusOf;
using Wyrmhollow::Testing::scriptMemoryKilobytes;
using Wyrmhollow::Testing::keyboard;
using Wyrmhollow::Testing::mouse;
using Wyrmhollow::Testing::mouseAt;
using Wyrmhollow::Testing::press;

namespace {

constexpr std::uint64_t kFrameMs = 32;
constexpr std::uint64_t kPlayMs = 10 * 60 * 1000;
constexpr std::uint64_t kSampleMs = 30 * 1000;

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

Ogre::Vector3 positionOf(const GameObject& object)
{
    return object.attributeExists(AttrPosition) ? object.getAttribute<Ogre::Vector3>(AttrPosition)
                                                : Ogre::Vector3::ZERO;
}

bool isActiveDropPoint(const GameObject& object)
{
    return objectType(object) == OBJECT_DROPPOINT && object.attributeExists(AttrDropPointActive) &&
           object.getAttribute<bool>(AttrDropPointActive);
}

// A drop package lying at the beacon after a wave.
bool isPackage(const GameObject& object)
{
    if (!object.attributeExists(AttrDisplayName))
        return false;
    const std::string name = object.getAttribute<std::string>(AttrDisplayName);
    return name == "Supplies" || name == "Antidote";
}

// Plays the hero: one call per frame of play. Every input goes through the
// keyboard and mouse components, except what the mouse component does with
// the device's state (a device the test cannot move nor hold a button on):
// turning the hero and calling the held-button hook, which the driver does
// the same way.
class HeroDriver
{
public:
    explicit HeroDriver(unsigned seed) : random_(seed) {}

    // A new game: the plans of the last one are forgotten.
    void newGame()
    {
        givenUp_.clear();
        target_ = -1;
        releaseKeys();
    }

    void step(std::uint64_t now)
    {
        GameObject* hero = ObjectManager::getSingleton().findObject(0);
        if (!hero)
            return;
        if (now >= nextPlan_) {
            plan(*hero, now);
            nextPlan_ = now + 1000;
        }
        walk(*hero);
        const GameObject* enemy = nearestEnemy(*hero);
        if (enemy)
            aimAt(*hero, *enemy);
        if (now >= nextTrigger_) {
            setFiring(enemy ? chance(0.8) : chance(0.2));
            nextTrigger_ = now + 500 + random_() % 1500;
        }
        if (firing_)
            holdTrigger();
        if (now >= nextKey_) {
            static const OIS::KeyCode keys[] = {OIS::KC_1, OIS::KC_2, OIS::KC_3, OIS::KC_4,
                                                OIS::KC_5, OIS::KC_6, OIS::KC_7, OIS::KC_9,
                                                OIS::KC_0, OIS::KC_E, OIS::KC_Q, OIS::KC_R,
                                                OIS::KC_R, OIS::KC_TAB, OIS::KC_M};
            press(keys[random_() % (sizeof keys / sizeof keys[0])]);
            nextKey_ = now + 3000 + random_() % 12000;
        }
    }

    // Lets go of the keys and the mouse button (before a pause or an end).
    void releaseKeys()
    {
        for (OIS::KeyCode key : {OIS::KC_W, OIS::KC_A, OIS::KC_S, OIS::KC_D})
            keyboard().injectKeyHeld(key, false);
        setFiring(false);
    }

private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }

    // Where to go: a package to collect, an offered drop point or the beacon
    // (which the hero then guards), an item lying near; else a walk in some
    // direction. A goal not reached in twenty seconds (a house in the way)
    // is left for a minute.
    void plan(GameObject& hero, std::uint64_t now)
    {
        if (now >= forgetGivenUp_) {
            givenUp_.clear();
            forgetGivenUp_ = now + 60000;
        }
        if (target_ >= 0 && now > targetSince_ + 20000)
            givenUp_.insert(target_);
        const int previous = target_;
        target_ = -1;
        const Ogre::Vector3 here = positionOf(hero);
        float best = 1e9f;
        ObjectManager& objects = ObjectManager::getSingleton();
        for (int id : objects.getObjectIds()) {
            GameObject* object = objects.findObject(id);
            if (!object || givenUp_.count(id))
                continue;
            const float distance = positionOf(*object).distance(here);
            // Items count when near; packages and drop points from afar.
            const float rank = objectType(*object) == OBJECT_ITEM && distance < 25.0f ? distance
                               : isPackage(*object)                                 ? distance - 1000
                               : isActiveDropPoint(*object)                          ? distance + 50
                                                                                     : 1e9f;
            if (rank < best) {
                best = rank;
                target_ = id;
            }
        }
        if (target_ != previous)
            targetSince_ = now;
        if (target_ < 0) {
            const float angle = std::uniform_real_distribution<float>(0, Ogre::Math::TWO_PI)(random_);
            wander_ = chance(0.2) ? Ogre::Vector3::ZERO : Ogre::Vector3(std::sin(angle), 0, std::cos(angle));
        }
    }

    // Holds the keys that move the hero along the wanted direction, seen
    // from the active camera as the keyboard turns them. Near the goal the
    // hero stands (a drop point is guarded from there).
    void walk(GameObject& hero)
    {
        Ogre::Vector3 direction = wander_;
        if (target_ >= 0) {
            if (GameObject* target = ObjectManager::getSingleton().findObject(target_)) {
                direction = positionOf(*target) - positionOf(hero);
                direction.y = 0;
                if (direction.length() < (isActiveDropPoint(*target) ? 3.0f : 0.5f)) {
                    direction = Ogre::Vector3::ZERO;
                    targetSince_ = ~std::uint64_t(0) / 2; // arrived: never given up
                }
            } else {
                target_ = -1;
            }
        }
        direction.y = 0;
        auto* cameras = ComponentManager::getSingleton().findComponent<CameraComponent>("Camera");
        if (Ogre::Camera* camera = cameras ? cameras->getActiveCamera() : nullptr) {
            const Ogre::Radian yaw = camera->getDerivedOrientation().getYaw();
            direction = Ogre::Quaternion(-yaw, Ogre::Vector3::UNIT_Y) * direction;
        }
        direction.normalise();
        keyboard().injectKeyHeld(OIS::KC_W, direction.z < -0.38f);
        keyboard().injectKeyHeld(OIS::KC_S, direction.z > 0.38f);
        keyboard().injectKeyHeld(OIS::KC_A, direction.x < -0.38f);
        keyboard().injectKeyHeld(OIS::KC_D, direction.x > 0.38f);
    }

    const GameObject* nearestEnemy(const GameObject& hero)
    {
        const GameObject* nearest = nullptr;
        float best = 30.0f;
        for (const GameObject* enemy : objectsOfType(OBJECT_ZOMBIE)) {
            const float distance = positionOf(*enemy).distance(positionOf(hero));
            if (distance < best) {
                best = distance;
                nearest = enemy;
            }
        }
        return nearest;
    }

    // Turns the hero toward the enemy as a mouse moved sideways turns it: a
    // yaw of its entity node, at most a quarter turn a frame.
    void aimAt(GameObject& hero, const GameObject& enemy)
    {
        if (!hero.attributeExists(AttrEntitySceneNode))
            return;
        Ogre::SceneNode* node = hero.getAttribute<Ogre::SceneNode*>(AttrEntitySceneNode);
        if (!node)
            return;
        const Ogre::Vector3 facing = node->getOrientation() * Ogre::Vector3::UNIT_Z;
        const Ogre::Vector3 wanted = positionOf(enemy) - positionOf(hero);
        float turn = std::atan2(wanted.x, wanted.z) - std::atan2(facing.x, facing.z);
        while (turn > Ogre::Math::PI)
            turn -= Ogre::Math::TWO_PI;
        while (turn < -Ogre::Math::PI)
            turn += Ogre::Math::TWO_PI;
        turn = std::clamp(turn, -Ogre::Math::HALF_PI, Ogre::Math::HALF_PI);
        node->yaw(Ogre::Radian(turn), Ogre::Node::TS_LOCAL);
        hero.setAttribute(AttrEntityOrientation, node->getOrientation(), false);
    }

    void setFiring(bool firing)
    {
        if (firing == firing_)
            return;
        firing_ = firing;
        if (firing)
            mouse().mousePressed(mouseAt(640, 240), OIS::MB_Left);
        else
            mouse().mouseReleased(mouseAt(640, 240), OIS::MB_Left);
    }

    // The mouse component's call while the left button is held on the
    // "Character" scheme.
    void holdTrigger()
    {
        GameObject* controlled = mouse().getControlledGameObject();
        if (!controlled || !controlled->attributeExists(AttrMouseControlScheme) ||
            controlled->getAttribute<std::string>(AttrMouseControlScheme) != "Character")
            return;
        ScriptManager::getSingleton()->callFunction("Character_MouseButtonDown", controlled, 1, 640, 240);
    }

    std::mt19937 random_;
    std::uint64_t nextPlan_ = 0;
    std::uint64_t nextTrigger_ = 0;
    std::uint64_t nextKey_ = 0;
    std::uint64_t targetSince_ = 0;
    std::uint64_t forgetGivenUp_ = 0;
    int target_ = -1;
    std::set<int> givenUp_;
    Ogre::Vector3 wander_ = Ogre::Vector3::ZERO;
    bool firing_ = false;
};

struct Sample
{
    Census census;
    std::size_t luaKilobytes;
    std::size_t enemies;
};

class SoakTest : public ::testing::Test
{
protected:
    SoakTest()
    {
        game_.setFrameSeconds(kFrameMs / 1000.0f);
        SpawnList::setClock([this] { return game_.time(); });
    }
    ~SoakTest() override { SpawnList::setClock(nullptr); }

    // One frame, the clock moved on by a frame; the program log's errors
    // are gathered (and the captured lines dropped, so a long run keeps
    // little).
    void frame()
    {
        game_.setTime(game_.time() + kFrameMs);
        game_.frame();
        if (game_.time() % 1024 == 0) {
            errors_ += game_.errorLines();
            game_.gameLog().clear();
        }
    }

    void play(std::uint64_t milliseconds)
    {
        for (std::uint64_t played = 0; played < milliseconds; played += kFrameMs) {
            driver_.step(game_.time());
            frame();
            if (game_.loop().getCurrentState() != GAMESTATE_RUNNING)
                return;
        }
    }

    // Escape and Return in the pause: the restart the player asks for.
    void restartFromPause()
    {
        driver_.releaseKeys();
        press(OIS::KC_ESCAPE);
        frame();
        ASSERT_EQ(game_.loop().getCurrentState(), GAMESTATE_PAUSED);
        press(OIS::KC_RETURN);
        frame();
        ASSERT_EQ(game_.loop().getCurrentState(), GAMESTATE_MAINMENU);
        frame();
    }

    // What one live enemy adds to the census: one made by type as a spawn
    // point makes it, counted, and deleted again at once.
    void measureEnemy()
    {
        if (!scriptsDefine("Create_Zombie"))
            return;
        const Census before = censusOf(game_);
        const std::size_t luaBefore = scriptMemoryKilobytes();
        GameObject* enemy = ObjectManager::getSingleton().createObject("Zombie");
        ASSERT_NE(enemy, nullptr) << game_.errorLines();
        EXPECT_EQ(objectType(*enemy), OBJECT_ZOMBIE);
        const Census with = censusOf(game_);
        enemyLua_ = static_cast<long>(scriptMemoryKilobytes()) - static_cast<long>(luaBefore);
        for (const auto& [what, count] : with)
            enemyFootprint_[what] = static_cast<long>(count) - static_cast<long>(before.at(what));
        ObjectManager::getSingleton().deleteObject(enemy->getID(), false);
        EXPECT_EQ(censusOf(game_)["objects"], before.at("objects"));
    }

    Sample sample()
    {
        return {censusOf(game_), scriptMemoryKilobytes(), objectsOfType(OBJECT_ZOMBIE).size()};
    }

    GameLoopFixture game_;
    HeroDriver driver_{20261214};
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

// The largest value of the later third of the run may exceed the largest of
// the first two thirds only by a little: a leak of one thing per shot, hit or
// death over ten minutes stands far above that.
void expectBounded(const std::string& what, const std::vector<long>& values)
{
    ASSERT_GE(values.size(), 6u);
    const auto split = values.begin() + static_cast<long>(values.size() * 2 / 3);
    const long early = *std::max_element(values.begin(), split);
    const long late = *std::max_element(split, values.end());
    const long allowance = std::max(8L, early / 10);
    std::ostringstream series;
    for (long value : values)
        series << value << " ";
    EXPECT_LE(late, early + allowance) << what << " grows over the run: " << series.str();
}

TEST_F(SoakTest, TenMinutesOfPlayStayBoundedAndARestartLeavesNothingBehind)
{
    // A short game first, so that what stays cached for the process is
    // loaded before the main menu is counted.
    game_.playUntilRunning("Soak");
    ASSERT_FALSE(HasFatalFailure());
    play(5000);
    restartFromPause();
    ASSERT_FALSE(HasFatalFailure());
    const Census menu = censusOf(game_);

    std::vector<Sample> samples;
    std::vector<int> endings;
    std::uint64_t played = 0;
    std::uint64_t nextSample = 0;
    std::uint64_t nextPause = 90000;
    while (played < kPlayMs) {
        game_.playUntilRunning("Soak");
        ASSERT_FALSE(HasFatalFailure()) << errors_;
        driver_.newGame();
        if (enemyFootprint_.empty())
            measureEnemy();
        while (played < kPlayMs && game_.loop().getCurrentState() == GAMESTATE_RUNNING) {
            if (played >= nextSample) {
                samples.push_back(sample());
                nextSample += kSampleMs;
            }
            if (played >= nextPause) {
                // A pause stops the game; Escape goes on with it.
                driver_.releaseKeys();
                press(OIS::KC_ESCAPE);
                for (int i = 0; i < 30; ++i)
                    frame();
                ASSERT_EQ(game_.loop().getCurrentState(), GAMESTATE_PAUSED);
                press(OIS::KC_ESCAPE);
                frame();
                nextPause += 90000;
                continue;
            }
            driver_.step(game_.time());
            frame();
            played += kFrameMs;
        }
        const int state = game_.loop().getCurrentState();
        if (state == GAMESTATE_RUNNING)
            break;
        // An end screen: Return starts over.
        ASSERT_NE(state & GAMESTATE_GAMEOVER, 0) << "the game left play for state " << state;
        endings.push_back(state);
        driver_.releaseKeys();
        frame();
        press(OIS::KC_RETURN);
        frame();
        ASSERT_EQ(game_.loop().getCurrentState(), GAMESTATE_MAINMENU);
        frame();
        expectAsTheMenu(menu, censusOf(game_), "after a game that ended in state " + std::to_string(state));
    }
    errors_ += game_.errorLines();
    game_.gameLog().clear();
    EXPECT_EQ(errors_, "");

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
    // once more, and even the cached resources stay as they are.
    if (game_.loop().getCurrentState() == GAMESTATE_RUNNING)
        restartFromPause();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(game_.loop().getCurrentState(), GAMESTATE_MAINMENU);
    const Census afterSoak = censusOf(game_);
    expectAsTheMenu(menu, afterSoak, "after the soak");
    game_.playUntilRunning("Soak");
    ASSERT_FALSE(HasFatalFailure());
    driver_.newGame();
    play(5000);
    restartFromPause();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(censusOf(game_), afterSoak);
    EXPECT_EQ(game_.errorLines(), "");

    std::ostringstream summary;
    summary << samples.size() << " samples, enemies alive at each:";
    for (const Sample& s : samples)
        summary << " " << s.enemies;
    summary << "; games ended in states:";
    for (int state : endings)
        summary << " " << state;
    RecordProperty("soak", summary.str());
    std::printf("%s\n", summary.str().c_str());
}

} // namespace
