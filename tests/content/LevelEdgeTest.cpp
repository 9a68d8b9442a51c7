// The edges of the suburb: the fence along the ground's borders keeps the
// hero and the zombies on the ground, and a game whose hero is gone ends
// instead of asking for it again and again.
#include "components/MovementModes.h"
#include "core/Attribute.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "tests/game/GameLoopFixture.h"
#include "tests/support/LogCapture.h"
#include "world/GameStates.h"

#include <OgreStringConverter.h>
#include <OgreVector.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::GameLoopFixture;

namespace {

// The ground reaches 100 units from the centre in every direction; the
// world limits end there.
constexpr float GroundEdge = 100.0f;

class LevelEdge : public ::testing::Test
{
protected:
    LevelEdge()
    {
        game_.setFrameSeconds(0.016f);
        game_.playUntilRunning();
    }

    GameObject* object(int id) { return ObjectManager::getSingleton().findObject(id); }

    // The hero, walking where the test drives it instead of where the keys do.
    GameObject* driveableHero()
    {
        GameObject* hero = object(0);
        if (hero)
            ComponentManager::getSingleton().unregisterFromComponent(hero, "KeyboardControl");
        return hero;
    }

    // A zombie of the shipped scripts standing at the spot; it only walks
    // where the test drives it.
    GameObject* driveableZombie(const Ogre::Vector3& at)
    {
        GameObject* zombie = ObjectManager::getSingleton().createObject("Zombie");
        if (!zombie)
            return nullptr;
        for (const char* component : {"Behaviour", "Path"})
            ComponentManager::getSingleton().unregisterFromComponent(zombie, component);
        zombie->setAttribute(AttrPosition, at, true);
        return zombie;
    }

    size_t linesHolding(const std::string& text)
    {
        size_t count = 0;
        for (const std::string& line : game_.gameLog().lines())
            if (line.find(text) != std::string::npos)
                ++count;
        return count;
    }

    GameLoopFixture game_;
};

TEST_F(LevelEdge, ACharacterDrivenAtTheEdgeStopsOnTheGround)
{
    const struct
    {
        bool hero;
        Ogre::Vector3 start;
        Ogre::Vector3 heading;
    } cases[] = {
        {true, {0, 0, 90}, {0, 0, 1}},     // south, down the road
        {true, {-40, 0, -90}, {0, 0, -1}}, // north, behind the back yards
        {true, {90, 0, 60}, {1, 0, 0}},    // east
        {true, {-90, 0, -10}, {-1, 0, 0}}, // west
        {true, {90, 0, 90}, {1, 0, 1}},    // into the south-east corner
        {false, {60, 0, 90}, {0, 0, 1}},   // a zombie, south
        {false, {-90, 0, 20}, {-1, 0, 0}}, // a zombie, west
    };
    for (const auto& c : cases) {
        const std::string which = (c.hero ? "hero " : "zombie ") +
                                  Ogre::StringConverter::toString(c.start) + " heading " +
                                  Ogre::StringConverter::toString(c.heading);
        GameObject* walker = c.hero ? driveableHero() : driveableZombie(c.start);
        ASSERT_NE(walker, nullptr) << which;
        const int id = walker->getID();
        walker->setAttribute(AttrPosition, c.start, true);
        game_.frame();
        const Ogre::Vector3 heading = c.heading.normalisedCopy();
        float farthest = 0; // along the heading, from the start
        // Four seconds at a run: twice the way to the edge and more.
        for (int i = 0; i < 250 && object(id); ++i) {
            walker->setAttribute(AttrVelocity, heading, false);
            walker->setAttribute(AttrTargetSpeed, static_cast<int>(MovementMode::Run), false);
            game_.frame();
            if (object(id))
                farthest = std::max(farthest, (walker->getAttribute<Ogre::Vector3>(AttrPosition) -
                                               c.start).dotProduct(heading));
        }
        ASSERT_NE(object(id), nullptr) << which << " left the ground";
        const Ogre::Vector3 at = walker->getAttribute<Ogre::Vector3>(AttrPosition);
        EXPECT_LT(std::abs(at.x), GroundEdge - 0.5f) << which << " stands at " << at;
        EXPECT_LT(std::abs(at.z), GroundEdge - 0.5f) << which << " stands at " << at;
        // It did walk up to the fence and was stopped there.
        EXPECT_GT(farthest, 7.0f) << which;
        EXPECT_GT(std::max(std::abs(at.x), std::abs(at.z)), GroundEdge - 3.0f) << which << at;
        walker->setAttribute(AttrTargetSpeed, static_cast<int>(MovementMode::Stand), false);
        if (!c.hero)
            ObjectManager::getSingleton().deleteObject(id, true);
        game_.frame();
    }
    EXPECT_EQ(linesHolding("exceeding world limits"), 0u);
    EXPECT_EQ(game_.loop().getCurrentState(), GAMESTATE_RUNNING);
    EXPECT_EQ(game_.errorLines(), "");
}

// Should the hero ever be gone (the world limits remove whatever leaves
// them), the game has no way on: it ends as a death does, and the scripts
// stop looking for the hero.
TEST_F(LevelEdge, AGameWhoseHeroIsGoneEndsOnceWithoutAskingForItAgain)
{
    GameObject* zombie = driveableZombie({20, 0, 30});
    ASSERT_NE(zombie, nullptr);
    ComponentManager::getSingleton().registerToComponent(zombie, "Behaviour");
    ComponentManager::getSingleton().registerToComponent(zombie, "Path");
    for (int i = 0; i < 30; ++i)
        game_.frame();
    ASSERT_EQ(game_.loop().getCurrentState(), GAMESTATE_RUNNING);

    game_.gameLog().clear();
    object(0)->setAttribute(AttrPosition, Ogre::Vector3(0, 0, GroundEdge + 5), true);
    for (int i = 0; i < 600; ++i) // ten seconds
        game_.frame();
    EXPECT_EQ(object(0), nullptr);
    EXPECT_EQ(game_.loop().getCurrentState(), GAMESTATE_HERODEAD);
    EXPECT_LE(linesHolding("Invalid object id '0'"), 2u);
    EXPECT_EQ(game_.errorLines(), "");
}

} // namespace
