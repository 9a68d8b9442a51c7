// The shipped suburb at midnight as the hero's camera shows it: a zombie ten
// metres ahead stands out from the ground it stands on, in a street lamp's
// light and on the dark grass alike, by its body and not by its health
// label; and the night stays far darker than the day.
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "scripting/ScriptManager.h"
#include "tests/level/LitLevel.h"
#include "tests/support/DeferredScene.h"
#include "tests/support/LuaSnippets.h"
#include "world/WorldManager.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

// The window's pixels as 0xRRGGBB.
std::vector<unsigned> grab(WindowedOgre& ogre)
{
    Ogre::RenderWindow* window = ogre.window();
    Ogre::Image image;
    image.create(Ogre::PF_BYTE_RGB, window->getWidth(), window->getHeight());
    window->copyContentsToMemory(image.getPixelBox(), image.getPixelBox());
    std::vector<unsigned> pixels;
    const unsigned char* data = image.getData();
    for (size_t i = 0; i < size_t(window->getWidth()) * window->getHeight(); ++i, data += 3)
        pixels.push_back((unsigned(data[0]) << 16) | (unsigned(data[1]) << 8) | data[2]);
    return pixels;
}

// The hero's camera hangs 8 m behind it and 7 m above, looking ahead and
// 30 degrees down (the shipped hero's camera settings).
void cameraBehind(LitLevel& level, const Ogre::Vector3& hero, const Ogre::Vector3& ahead)
{
    Ogre::SceneNode* node = level.ogre().camera()->getParentSceneNode();
    node->setFixedYawAxis(true);
    node->setPosition(hero - ahead * 8 + Ogre::Vector3(0, 7, 0));
    const Ogre::Vector3 view = ahead * Ogre::Math::Cos(Ogre::Degree(30)) -
                               Ogre::Vector3::UNIT_Y * Ogre::Math::Sin(Ogre::Degree(30));
    node->setDirection(view, Ogre::Node::TS_WORLD);
}

// How a zombie shows against the ground: the pixels its body covers
// (those that change when it is hidden), and their mean brightness with it
// and without it.
struct Standing {
    int pixels = 0;
    double zombie = 0, ground = 0;
};

Standing compare(const std::vector<unsigned>& with, const std::vector<unsigned>& without)
{
    Standing standing;
    for (size_t i = 0; i < with.size(); ++i) {
        if (std::abs(brightness(with[i]) - brightness(without[i])) <= 6)
            continue;
        ++standing.pixels;
        standing.zombie += brightness(with[i]);
        standing.ground += brightness(without[i]);
    }
    if (standing.pixels > 0) {
        standing.zombie /= standing.pixels;
        standing.ground /= standing.pixels;
    }
    return standing;
}

struct Spot {
    const char* what;
    Ogre::Vector3 zombie;
};
// Under the middle street lamp (its lights hang over (3.5, 0, 0)), just past
// the brightest spot; and on grass far from every lamp.
const Spot Spots[] = {
    {"in a street lamp's light", {3.5f, 0, -1}},
    {"on unlit grass", {22, 0, 12}},
};
const Ogre::Vector3 Ahead = Ogre::Vector3::NEGATIVE_UNIT_Z;

// The shipped suburb with its world started at the hour.
struct Suburb {
    LitLevel level;
    lua_State* lua = nullptr;

    explicit Suburb(unsigned hour)
    {
        level.startWorld(hour);
        // A game begins at 21:00, when the street lamps go on; they are still
        // on at midnight (a world started after midnight has them off until
        // 19:30).
        if (hour < 7)
            WorldManager::getSingleton().turnOnLights();
        lua = ScriptManager::getSingleton()->getState();
    }

    // A zombie standing still at the spot, its health label hidden, and the
    // hero ten metres behind it looking its way.
    GameObject* zombieAt(const Ogre::Vector3& at)
    {
        const std::string id = luaText(lua, R"(
            (function()
              local zombie = ObjectManager.instance:createObject("Zombie")
              zombie:setVector3AndNotify(enum.AttrPosition, Vector3()" +
                                                Ogre::StringConverter::toString(at.x) + ", 0, " +
                                                Ogre::StringConverter::toString(at.z) + R"())
              zombie:setString(enum.AttrNewBehaviourTree, "StandIdleBehaviourTree")
              return zombie:getID()
            end)())");
        GameObject* zombie = ObjectManager::getSingleton().findObject(std::atoi(id.c_str()));
        EXPECT_NE(zombie, nullptr) << id;
        if (!zombie)
            return nullptr;
        const Ogre::Vector3 hero = at - Ahead * 10;
        ObjectManager::getSingleton().findObject(0)->setAttribute(AttrPosition, hero, true);
        level.frames(2); // the objects' nodes take their places
        zombie->setAttribute(AttrTooltipVisible, false, true);
        cameraBehind(level, hero, Ahead);
        return zombie;
    }

    Standing showing(GameObject* zombie, const char* screenshot)
    {
        Ogre::SceneNode* node = zombie->getAttribute<Ogre::SceneNode*>(AttrSceneNode);
        level.frames(1);
        level.render();
        level.saveScreenshot(screenshot);
        const std::vector<unsigned> with = grab(level.ogre());
        node->setVisible(false, true);
        level.render();
        const std::vector<unsigned> without = grab(level.ogre());
        node->setVisible(true, true);
        return compare(with, without);
    }
};

} // namespace

TEST(LitLevelAtNight, AZombieTenMetresAheadStandsOutFromTheGroundAtMidnight)
{
    Suburb suburb(0);
    const char* const screenshots[] = {"night-zombie-lamp.png", "night-zombie-grass.png"};
    for (size_t i = 0; i < std::size(Spots); ++i) {
        SCOPED_TRACE(Spots[i].what);
        GameObject* zombie = suburb.zombieAt(Spots[i].zombie);
        ASSERT_NE(zombie, nullptr);
        const Standing standing = suburb.showing(zombie, screenshots[i]);
        // Its body covers a figure's area at this distance (800 x 600).
        EXPECT_GT(standing.pixels, 800);
        // Brighter than the ground behind it by two fifths, and clearly so
        // (in the sum of red, green and blue: about 0.05 of the full scale
        // per channel; the night before this was tuned gave a zombie on
        // the grass 1.25 times and 13 more).
        EXPECT_GT(standing.zombie, standing.ground * 1.4) << standing.zombie << " " << standing.ground;
        EXPECT_GT(standing.zombie - standing.ground, 40) << standing.zombie << " " << standing.ground;
        // Out of the way of the next spot.
        zombie->setAttribute(AttrPosition, Ogre::Vector3(-60, 0, 60), true);
    }
    EXPECT_EQ(suburb.level.errors(), "");
}

// The grass and the zombie on it by day are far brighter than by night.
TEST(LitLevelAtNight, NoonIsFarBrighterThanMidnight)
{
    const struct {
        unsigned hour;
        const char* screenshot;
    } times[] = {{12, "noon-zombie-grass.png"}, {0, "midnight-zombie-grass.png"}};
    Standing seen[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(times[i].hour);
        Suburb suburb(times[i].hour);
        GameObject* zombie = suburb.zombieAt(Spots[1].zombie);
        ASSERT_NE(zombie, nullptr);
        seen[i] = suburb.showing(zombie, times[i].screenshot);
        ASSERT_GT(seen[i].pixels, 0);
        EXPECT_EQ(suburb.level.errors(), "");
    }
    EXPECT_GT(seen[0].ground, seen[1].ground * 1.6) << seen[0].ground << " " << seen[1].ground;
    EXPECT_GT(seen[0].zombie, seen[1].zombie * 1.6) << seen[0].zombie << " " << seen[1].zombie;
}
