// Zombies of the shipped scripts in the running suburb level: spawned by a
// shipped spawn list, they chase the hero, hit it, die from its attacks and
// give their points.
#include "core/Attribute.h"
#include "core/ComponentManager.h"
#include "core/GameComponent.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "tests/content/RulesGame.h"
#include "tests/support/LogCapture.h"
#include "world/ScoreManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::RulesGame;

namespace {

bool registeredWith(GameObject* object, const char* component)
{
    return ComponentManager::getSingleton().getComponent(component)->getRegisteredObjects().count(
               object) == 1;
}

float groundDistance(GameObject* a, GameObject* b)
{
    Ogre::Vector3 d = a->getAttribute<Ogre::Vector3>(AttrPosition) -
                      b->getAttribute<Ogre::Vector3>(AttrPosition);
    d.y = 0;
    return d.length();
}

// The first zombie of the east spawn point, with the hero standing where it
// was put and no beacon anywhere.
GameObject* spawnOne(RulesGame& game)
{
    GameObject* point = game.objectAt(AttrSpawnId, "East Lot", 88, 40);
    EXPECT_NE(point, nullptr);
    if (!point)
        return nullptr;
    point->setAttribute(AttrSpawnEnabled, true, false);
    game.setSpawnStep(500);
    game.framesUntil([&] { return !game.enemies().empty(); }, 100);
    point->setAttribute(AttrSpawnEnabled, false, false);
    game.setSpawnStep(16);
    EXPECT_EQ(game.enemies().size(), 1u);
    return game.enemies().empty() ? nullptr : game.enemies().front();
}

} // namespace

TEST(ZombieGame, AZombieOfTheShippedSpawnListsChasesTheHeroIntoItsReach)
{
    RulesGame game;
    game.moveHero({78, 0, 22});
    game.frames(2);
    GameObject* zombie = spawnOne(game);
    ASSERT_NE(zombie, nullptr);
    const int id = zombie->getID();

    // Made whole by its script: level 0, its hit points, a body, senses, a
    // mind, a skeleton, a health bar, a voice.
    EXPECT_EQ(zombie->getAttribute<int>(AttrLevel), 0);
    EXPECT_FALSE(zombie->getAttribute<bool>(AttrIsBoss));
    EXPECT_EQ(zombie->getAttribute<int>(AttrHitPoints), 40);
    EXPECT_EQ(zombie->getAttribute<int>(AttrObjectType), 1);
    for (const char* component : {"SceneNode", "Mesh", "Physics", "Movement", "Path", "Behaviour",
                                  "Animation", "Health", "Audio", "Script"})
        EXPECT_TRUE(registeredWith(zombie, component)) << component;
    const Ogre::Vector3 start = zombie->getAttribute<Ogre::Vector3>(AttrPosition);
    EXPECT_NEAR(start.x, 88, 3.01);
    EXPECT_NEAR(start.z, 40, 10.01);

    // It runs at the hero until it stands within reach and strikes.
    const float far = groundDistance(zombie, game.hero());
    const std::string striking = "GameObject" + std::to_string(id) + ": entering AttackTarget";
    ASSERT_TRUE(game.framesUntil([&] { return game.gameLog().contains(striking); }, 2500))
        << "the zombie never came near; it is " << groundDistance(zombie, game.hero())
        << " away\n" << game.errors();
    EXPECT_TRUE(game.gameLog().contains("GameObject" + std::to_string(id) + ": entering AttackPlayer"));
    EXPECT_LT(groundDistance(zombie, game.hero()), 1.5f);
    EXPECT_GT(far, 10.0f);

    // The blow lands: the zombie's damage, and again while the hero stays,
    // once the blow's time (on the wall clock) is up.
    const int healthy = game.heroHitPoints();
    ASSERT_TRUE(game.framesUntil([&] { return game.heroHitPoints() < healthy; }, 5));
    EXPECT_GE(healthy - game.heroHitPoints(), 3);
    EXPECT_LE(healthy - game.heroHitPoints(), 6);
    const int once = game.heroHitPoints();
    game.paceFramesToTheWallClock(true);
    ASSERT_TRUE(game.framesUntil([&] { return game.heroHitPoints() < once; }, 1000))
        << "the zombie stands " << groundDistance(zombie, game.hero()) << " away\n" << game.errors();
    EXPECT_GE(once - game.heroHitPoints(), 3);
    EXPECT_LE(once - game.heroHitPoints(), 6);

    EXPECT_EQ(game.errors(), "");
}

TEST(ZombieGame, AZombieDiesFromItsWoundsForItsPointsAndIsClearedAway)
{
    RulesGame game;
    game.moveHero({20, 0, -60}); // far from the zombie and every drop point
    game.frames(2);
    GameObject* zombie = spawnOne(game);
    ASSERT_NE(zombie, nullptr);
    const int id = zombie->getID();

    // A blow that leaves hit points only hurts; one more kills it.
    game.shoot(zombie, 25);
    game.frame();
    EXPECT_EQ(zombie->getAttribute<int>(AttrHitPoints), 15);
    EXPECT_EQ(ScoreManager::getSingleton().getPoints("Alice"), 0);
    game.shoot(zombie, 25);
    game.frame();
    EXPECT_EQ(zombie->getAttribute<int>(AttrHitPoints), 0);
    EXPECT_EQ(ScoreManager::getSingleton().getPoints("Alice"), 10);
    EXPECT_EQ(game.hero()->getAttribute<int>(AttrTotalPoints), 10);
    // The body no longer thinks, walks or collides.
    for (const char* component : {"Behaviour", "Path", "Movement", "Physics"})
        EXPECT_FALSE(registeredWith(zombie, component)) << component;

    // A fallen zombie is worth nothing more.
    game.shoot(zombie, 25);
    game.frame();
    EXPECT_EQ(ScoreManager::getSingleton().getPoints("Alice"), 10);
    EXPECT_EQ(zombie->getAttribute<int>(AttrHitPoints), 0);
    // Its body is cleared away a few seconds later.
    EXPECT_TRUE(game.framesUntil([&] { return !ObjectManager::getSingleton().findObject(id); }, 400));
    EXPECT_EQ(game.errors(), "");
}

TEST(ZombieGame, AZombieBehindAHouseFindsItsWayRoundToTheHero)
{
    RulesGame game;
    // The blue house stands at (30, -25), its yard from z -33.5 to -16.5:
    // the hero north of it, the zombie south of it, out of each other's sight.
    game.moveHero({30, 0, -40});
    game.frames(2);
    GameObject* zombie = ObjectManager::getSingleton().createObject("Zombie");
    ASSERT_NE(zombie, nullptr);
    zombie->setAttribute(AttrPosition, Ogre::Vector3(30, 0, -10), true);
    const std::string id = std::to_string(zombie->getID());
    game.frames(2);
    EXPECT_TRUE(game.gameLog().contains("GameObject" + id + ": entering Wander"));
    EXPECT_FALSE(game.gameLog().contains("GameObject" + id + ": entering AttackPlayer"));

    // Its walls stand 6 to either side of x 30 and 4.5 to either side of z -25.
    float widest = 0;
    int framesInsideTheWalls = 0;
    ASSERT_TRUE(game.framesUntil(
        [&] {
            const Ogre::Vector3 p = zombie->getAttribute<Ogre::Vector3>(AttrPosition);
            widest = std::max(widest, std::abs(p.x - 30));
            if (std::abs(p.x - 30) < 6 && std::abs(p.z + 25) < 4.5f)
                ++framesInsideTheWalls;
            return game.gameLog().contains("GameObject" + id + ": entering AttackTarget");
        },
        6000))
        << "stuck at " << zombie->getAttribute<Ogre::Vector3>(AttrPosition) << "\n" << game.errors();
    EXPECT_GT(widest, 6.0f); // went round the house, not through it
    EXPECT_EQ(framesInsideTheWalls, 0);
    EXPECT_LT(groundDistance(zombie, game.hero()), 1.5f);
    EXPECT_EQ(game.errors(), "");
}
