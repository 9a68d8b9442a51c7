// The rules of the shipped game in the running suburb level: drop points are
// offered, the one the hero walks up to becomes the beacon, its wave comes
// and is cleared, a package drops and hands out its loot, the next drop
// points are offered; the game ends when the beacon falls, when the antidote
// of the last wave is missed or when it is picked up.
#include "core/Attribute.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "tests/content/RulesGame.h"
#include "tests/support/LogCapture.h"
#include "world/GamePhases.h"
#include "world/GameStates.h"
#include "world/ScoreManager.h"
#include "world/WorldManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::RulesGame;

namespace {

WorldManager& world()
{
    return WorldManager::getSingleton();
}

std::string spawnIdOf(GameObject* object)
{
    return object ? object->getAttribute<std::string>(AttrSpawnId) : "none";
}

// The spawn ids of the drop points the two markers point at.
std::set<std::string> offered()
{
    return {spawnIdOf(world().getMarkerDropPoint(0)), spawnIdOf(world().getMarkerDropPoint(1))};
}

GameObject* package()
{
    for (int id : ObjectManager::getSingleton().getObjectIds()) {
        GameObject* object = ObjectManager::getSingleton().findObject(id);
        if (object->attributeExists(AttrMeshName) &&
            object->getAttribute<std::string>(AttrMeshName) == "drop_package.mesh")
            return object;
    }
    return nullptr;
}

// The hero walks up to the nearer offered drop point and stands by it.
GameObject* selectBeacon(RulesGame& game)
{
    EXPECT_TRUE(game.framesUntil([] { return world().getMarkerDropPoint(0) != nullptr; }, 100));
    GameObject* nearest = world().getMarkerDropPoint(0);
    if (!nearest)
        return nullptr;
    game.moveHero(nearest->getAttribute<Ogre::Vector3>(AttrPosition) + Ogre::Vector3(0, 0, 6));
    EXPECT_TRUE(game.framesUntil([] { return world().getSelectedDropPoint() != nullptr; }, 100));
    EXPECT_EQ(world().getSelectedDropPoint(), nearest);
    return world().getSelectedDropPoint();
}

// Every enemy is shot dead as soon as it stands in the level, until the
// wave is over; the display names of the enemies met.
std::multiset<std::string> fightWave(RulesGame& game, int clearedBefore)
{
    std::multiset<std::string> met;
    game.setSpawnStep(500);
    const bool cleared = game.framesUntil(
        [&] {
            for (GameObject* enemy : game.livingEnemies()) {
                met.insert(enemy->getAttribute<std::string>(AttrDisplayName));
                game.shoot(enemy, 1000);
            }
            return world().dropPointsCleared() > clearedBefore;
        },
        3000);
    game.setSpawnStep(16);
    EXPECT_TRUE(cleared) << game.errors();
    return met;
}

// The hero walks onto the package lying beside the beacon.
void pickUpPackage(RulesGame& game, GameObject* beacon)
{
    ASSERT_TRUE(game.framesUntil([&] { return package() != nullptr; }, 400));
    const Ogre::Vector3 at = package()->getAttribute<Ogre::Vector3>(AttrPosition);
    EXPECT_EQ(at, beacon->getAttribute<Ogre::Vector3>(AttrPosition) + Ogre::Vector3(2, 0, 0));
    game.moveHero(at + Ogre::Vector3(0, 0, 0.5f));
    EXPECT_TRUE(game.framesUntil([&] { return package() == nullptr; }, 100));
}

// Three ordinary waves from offer to package, leaving the last drop point.
void playOrdinaryWaves(RulesGame& game)
{
    for (int wave = 0; wave < 3; ++wave) {
        GameObject* beacon = selectBeacon(game);
        ASSERT_NE(beacon, nullptr);
        ASSERT_NE(spawnIdOf(beacon), "Phobic Highway");
        fightWave(game, wave);
        pickUpPackage(game, beacon);
    }
}

} // namespace

TEST(RulesGame, AWaveRunsFromOfferToBeaconToPackageToTheNextOffer)
{
    RulesGame game;
    ASSERT_TRUE(game.framesUntil([] { return world().getMarkerDropPoint(0) != nullptr; }, 100));
    // The two nearest of the hero's start; the last drop point waits.
    EXPECT_EQ(offered(), (std::set<std::string>{"East Lot", "South Lot"}));
    EXPECT_EQ(world().getSelectedDropPoint(), nullptr);
    EXPECT_EQ(world().getGamePhase(), GAMEPHASE_FINDBEACON);

    // Walking up to an offered drop point makes it the beacon and its spawn
    // points wake.
    game.moveHero({50, 0, 46});
    ASSERT_TRUE(game.framesUntil([] { return world().getSelectedDropPoint() != nullptr; }, 100));
    GameObject* beacon = world().getSelectedDropPoint();
    EXPECT_EQ(spawnIdOf(beacon), "East Lot");
    EXPECT_TRUE(beacon->getAttribute<bool>(AttrDropPointUsed));
    EXPECT_EQ(world().getGamePhase(), GAMEPHASE_DEFENDBEACON);
    GameObject* east = game.objectAt(AttrSpawnId, "East Lot", 88, 40);
    GameObject* yards = game.objectAt(AttrSpawnId, "East Lot", 60, 88);
    ASSERT_NE(east, nullptr);
    ASSERT_NE(yards, nullptr);
    EXPECT_TRUE(east->getAttribute<bool>(AttrSpawnEnabled));
    EXPECT_TRUE(yards->getAttribute<bool>(AttrSpawnEnabled));

    // The wave is the two points' zombies and then one butcher; it ends when
    // the last of them is dead, not before.
    const std::multiset<std::string> met = fightWave(game, 0);
    EXPECT_EQ(met.count("Zombie"), 8u);
    EXPECT_EQ(met.count("Butcher"), 1u);
    EXPECT_EQ(game.gameLog().count("LUA: Created boss of level 0"), 1u);
    EXPECT_EQ(ScoreManager::getSingleton().getPoints("Alice"), 8 * 10 + 100);
    EXPECT_EQ(world().getGamePhase(), GAMEPHASE_COLLECTDROP);
    EXPECT_FALSE(east->getAttribute<bool>(AttrSpawnEnabled));
    EXPECT_FALSE(yards->getAttribute<bool>(AttrSpawnEnabled));

    // The package drops beside the beacon; picking it up hands out the loot
    // of the first wave and offers the next two drop points.
    pickUpPackage(game, beacon);
    EXPECT_EQ(game.luaNumber("#PackageContents"), 1);
    EXPECT_EQ(game.luaNumber("PackageContents[1].wave"), 1);
    EXPECT_EQ(game.luaNumber("PackageContents[1].x"), 52);
    EXPECT_EQ(game.luaNumber("PackageContents[1].z"), 40);
    ASSERT_TRUE(game.framesUntil([] { return world().getMarkerDropPoint(0) != nullptr; }, 20));
    EXPECT_EQ(offered(), (std::set<std::string>{"South Lot", "West Yards"}));
    EXPECT_EQ(world().getGamePhase(), GAMEPHASE_FINDBEACON);
    EXPECT_EQ(game.errors(), "");
}

TEST(RulesGame, ZombiesThatReachTheBeaconDestroyIt)
{
    RulesGame game("BeaconHitPoints = 12");
    GameObject* beacon = selectBeacon(game);
    ASSERT_NE(beacon, nullptr);
    EXPECT_EQ(beacon->getAttribute<int>(AttrHitPoints), 12);
    // The hero stays away: the beacon is nearer to the zombies.
    game.moveHero({10, 0, 40});
    game.setSpawnStep(100);
    ASSERT_TRUE(game.framesUntil(
        [&] { return game.fixture().loop().getCurrentState() == GAMESTATE_BEACONDESTROYED; }, 4000))
        << "beacon hit points " << beacon->getAttribute<int>(AttrHitPoints) << "\n"
        << game.errors();
    EXPECT_EQ(beacon->getAttribute<int>(AttrHitPoints), 0);
    EXPECT_EQ(world().getSelectedDropPoint(), nullptr);
    EXPECT_EQ(game.fixture().text("herodead1"), "Beacon was destroyed!");
    EXPECT_EQ(game.errors(), "");
}

TEST(RulesGame, TheLastWaveDropsTheAntidoteThatEndsTheGameWhenPickedUp)
{
    RulesGame game;
    playOrdinaryWaves(game);
    EXPECT_EQ(game.luaNumber("#PackageContents"), 3);
    EXPECT_EQ(game.luaNumber("PackageContents[3].wave"), 3);

    // Only the highway is left, and it is offered now.
    ASSERT_TRUE(game.framesUntil([] { return world().getMarkerDropPoint(0) != nullptr; }, 20));
    EXPECT_EQ(offered(), (std::set<std::string>{"Phobic Highway", "none"}));
    GameObject* beacon = selectBeacon(game);
    ASSERT_NE(beacon, nullptr);
    const std::multiset<std::string> met = fightWave(game, 3);
    EXPECT_EQ(met.count("Zombie"), 14u);
    EXPECT_EQ(met.count("Butcher"), 1u);
    EXPECT_EQ(world().dropPointsCleared(), 4);
    EXPECT_EQ(game.fixture().loop().getCurrentState(), GAMESTATE_RUNNING);

    pickUpPackage(game, beacon);
    game.frame();
    EXPECT_EQ(game.fixture().loop().getCurrentState(), GAMESTATE_GAMECOMPLETED);
    EXPECT_EQ(game.fixture().text("herodead1"), "Game completed!");
    EXPECT_EQ(game.luaNumber("#PackageContents"), 3); // the antidote is no loot
    EXPECT_EQ(game.errors(), "");
}

TEST(RulesGame, AnAntidoteLeftLyingTooLongIsMissed)
{
    RulesGame game("AntidoteMilliseconds = 2000");
    playOrdinaryWaves(game);
    GameObject* beacon = selectBeacon(game);
    ASSERT_NE(beacon, nullptr);
    fightWave(game, 3);
    ASSERT_TRUE(game.framesUntil([&] { return package() != nullptr; }, 400));
    game.moveHero({0, 0, 0}); // far from it
    ASSERT_TRUE(game.framesUntil(
        [&] { return game.fixture().loop().getCurrentState() == GAMESTATE_PACKAGEMISSED; }, 400));
    EXPECT_EQ(package(), nullptr);
    EXPECT_EQ(game.fixture().text("herodead1"), "Failed to get the antidote on time!");
    EXPECT_EQ(game.errors(), "");
}
