// Drop points, waves, the wave boss, markers and street lamps.
#include "tests/support/WorldFixture.h"

#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "graphics/LightList.h"
#include "gui/DirectionMarker.h"
#include "gui/GUIManager.h"
#include "gui/ImageElement.h"
#include "gui/LogDisplayManager.h"
#include "gui/TextElement.h"
#include "world/SpawnList.h"
#include "world/WorldManager.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::WorldFixture;

namespace {

// The hero (object 0) at the origin, the world started at scale 1.
struct Map
{
    // The hero is made before any other object so it gets id 0. Taking world() here also creates
    // the script host and the world manager.
    explicit Map(WorldFixture& f) : fixture(f), world(f.world())
    {
        hero = f.object(Ogre::Vector3::ZERO);
        world.setSpeed(1.0f);
        // The events recorded in the tests are stamped from 21:00:00 onward after this start.
        world.start(0, 21, 0, 0);
    }

    // Registers a drop point with the world manager. Used points are kept out of the candidates,
    // as the Barn in the first test shows.
    GameObject* dropPoint(const std::string& spawnId, const Ogre::Vector3& at, bool used = false)
    {
        GameObject* point = fixture.object(at);
        point->setAttribute(AttrSpawnId, spawnId, false);
        point->setAttribute(AttrDropPointUsed, used, false);
        world.addDropPoint(point);
        return point;
    }

    // Joins the spawn component and gets a one-type Zombie list, so its boss state can be read
    // back. With controlled false, the point stays enabled when the hero comes near it.
    GameObject* spawnPoint(const std::string& spawnId, const Ogre::Vector3& at,
                           bool controlled = true)
    {
        GameObject* point = fixture.object(at);
        point->setAttribute(AttrSpawnId, spawnId, false);
        point->setAttribute(AttrSpawnIsControlledByWorldManager, controlled, false);
        ComponentManager::getSingleton().registerToComponent(point, "Spawn");
        auto* list = new SpawnList();
        list->addSpawnType("Zombie", 1.0f);
        point->setSpawnList(AttrSpawnList, list);
        return point;
    }

    void moveHero(const Ogre::Vector3& to)
    {
        hero->setAttribute(AttrPosition, to, false);
        // Positions are acted on only in the fifth-call pass, so each move runs frames up to the
        // next pass before the test checks.
        fixture.toNextPass(0.02f);
    }

    WorldFixture& fixture;
    WorldManager& world;
    GameObject* hero;
};

// Ids turn the expected lists and gtest's failure output into plain numbers.
std::vector<int> ids(const std::vector<GameObject*>& objects)
{
    std::vector<int> result;
    for (GameObject* object : objects)
        result.push_back(object->getID());
    return result;
}

bool enabled(GameObject* point)
{
    return point->getAttribute<bool>(AttrSpawnEnabled);
}

bool active(GameObject* dropPoint)
{
    return dropPoint->getAttribute<bool>(AttrDropPointActive);
}

// Which look of the marker is on screen: "active", "selected" or "hidden".
std::string markerLook(DirectionMarker* marker)
{
    GUIManager& gui = GUIManager::getSingleton();
    // Selected is checked before active, so a marker showing both reads as "selected".
    if (gui.getImageElement(marker->getSelectedName())->visible_)
        return "selected";
    if (gui.getImageElement(marker->getActiveName())->visible_)
        return "active";
    return "hidden";
}

} // namespace

// Candidates are ranked by whole-unit distance from the hero, with ties kept in insertion order.
// An n of 0 or -1 returns every candidate; a positive n caps the count.
TEST(DropPoints, CandidatesByWholeDistanceUsedPointsAndTheFinalOne)
{
    WorldFixture fixture;
    Map map(fixture);
    GameObject* a = map.dropPoint("Farm", Ogre::Vector3(12.9f, 0, 0));
    GameObject* b = map.dropPoint("Mill", Ogre::Vector3(0, 0, 12.2f));
    GameObject* c = map.dropPoint("Church", Ogre::Vector3(30, 0, 0));
    map.dropPoint("Barn", Ogre::Vector3(5, 0, 0), true);
    // This point, only 3 away, stays out of every list until four waves are cleared at the end.
    GameObject* e = map.dropPoint("Phobic Highway", Ogre::Vector3(3, 0, 0));
    const struct
    {
        int n;
        std::vector<int> expected;
    } cases[] = {
        {0, {a->getID(), b->getID(), c->getID()}}, // 12.9 and 12.2 share 12: list order
        {-1, {a->getID(), b->getID(), c->getID()}},
        {2, {a->getID(), b->getID()}},
        {1, {a->getID()}},
    };
    // Streaming n labels a failure with the case that failed.
    for (const auto& c : cases)
        EXPECT_EQ(ids(map.world.selectDropPointsByDistance(c.n)), c.expected) << c.n;
    // Once all but one wave are cleared, the final drop point is offered.
    for (int i = 0; i < 4; ++i)
        map.world.waveCleared();
    // The point at distance 3 now leads, and the cap of 2 leaves room only for a, which comes
    // before b in list order.
    EXPECT_EQ(ids(map.world.selectDropPointsByDistance(2)),
              (std::vector<int>{e->getID(), a->getID()}));
}

TEST(DropPoints, ActivatingOffersTheTwoNearestOnTheMarkers)
{
    WorldFixture fixture;
    Map map(fixture);
    GameObject* near = map.dropPoint("Farm", Ogre::Vector3(40, 0, 0));
    GameObject* far = map.dropPoint("Mill", Ogre::Vector3(0, 0, 80));
    GameObject* farthest = map.dropPoint("Church", Ogre::Vector3(0, 0, -300));
    // Activation also moves to the find-beacon phase and logs the change, with nothing selected
    // yet.
    map.world.activateDropPoints();
    EXPECT_TRUE(fixture.gameLog().contains("LUA: Changed state to find beacon"));
    EXPECT_EQ(map.world.getGamePhase(), GAMEPHASE_FINDBEACON);
    EXPECT_EQ(map.world.getMarkerDropPoint(0), near);
    EXPECT_EQ(map.world.getMarkerDropPoint(1), far);
    EXPECT_TRUE(active(near));
    EXPECT_TRUE(active(far));
    EXPECT_FALSE(farthest->attributeExists(AttrDropPointActive));
    EXPECT_EQ(map.world.getSelectedDropPoint(), nullptr);

    map.moveHero(Ogre::Vector3(1, 0, 0));
    EXPECT_EQ(markerLook(map.world.getMarker(0)), "active");
    EXPECT_EQ(markerLook(map.world.getMarker(1)), "active");
    // Within 10 units the marker leaves the screen.
    map.moveHero(Ogre::Vector3(35, 0, 0));
    // At x = 35 the hero is 5 from the point at (40, 0, 0), within 10, so its marker hides. The
    // point at (0, 0, 80) is about 87 away and stays shown.
    EXPECT_EQ(markerLook(map.world.getMarker(0)), "hidden");
    EXPECT_EQ(markerLook(map.world.getMarker(1)), "active");

    // Deactivation clears both active flags, empties the marker slots and hides the markers
    // straight away, with no pass needed.
    map.world.deActivateDropPoints();
    EXPECT_FALSE(active(near));
    EXPECT_FALSE(active(far));
    EXPECT_EQ(map.world.getMarkerDropPoint(0), nullptr);
    EXPECT_EQ(markerLook(map.world.getMarker(1)), "hidden");
}

TEST(DropPoints, SelectingStartsTheWaveAtTheBeaconsSpawnPoints)
{
    WorldFixture fixture;
    Map map(fixture);
    GameObject* beacon = map.dropPoint("Farm", Ogre::Vector3(40, 0, 0));
    map.dropPoint("Mill", Ogre::Vector3(0, 0, 80));
    GameObject* close = map.spawnPoint("Farm", Ogre::Vector3(20, 0, 8));      // disabled radius 25
    GameObject* distant = map.spawnPoint("Farm", Ogre::Vector3(90, 0, 0));
    GameObject* fixed = map.spawnPoint("Farm", Ogre::Vector3(20, 0, 6), false);
    GameObject* elsewhere = map.spawnPoint("Mill", Ogre::Vector3(0, 0, 90));
    // The Farm point at 40 is closest. Every Farm spawn point is enabled, controlled or not; the
    // Mill spawn point stays off.
    map.world.selectClosestDropPoint();
    EXPECT_EQ(map.world.getSelectedDropPoint(), beacon);
    EXPECT_EQ(map.world.getGamePhase(), GAMEPHASE_DEFENDBEACON);
    EXPECT_TRUE(map.world.waveOngoing());
    EXPECT_TRUE(active(beacon));
    // Droppoint_Selected received the beacon, object 1 after the hero, at the start time.
    EXPECT_EQ(fixture.lua("firedText()"), "Selected#1@21:00:00.0000");
    for (GameObject* point : {close, distant, fixed})
        EXPECT_TRUE(enabled(point));
    EXPECT_FALSE(enabled(elsewhere));
    map.moveHero(Ogre::Vector3(1, 0, 0));
    EXPECT_EQ(markerLook(map.world.getMarker(0)), "selected");

    // Ground moves of up to 20 (x + z) change nothing, not even diagonally.
    map.moveHero(Ogre::Vector3(12, 50, 8));
    EXPECT_TRUE(enabled(close));
    // Past 20: the points the hero is within are switched off, those the
    // world manager does not control stay on.
    map.moveHero(Ogre::Vector3(12, 0, 9));
    // Measured from (1, 0, 0) the move sums to 11 + 9 = 20. The hero is then about 8 from close,
    // inside its 25, and 78 from distant.
    EXPECT_FALSE(enabled(close));
    EXPECT_TRUE(enabled(distant));
    EXPECT_TRUE(enabled(fixed));
    // The next evaluation needs another 20 from there.
    map.moveHero(Ogre::Vector3(-5, 0, 9));
    // Only 17 in x from (12, 0, 9), so nothing is re-evaluated and close stays off.
    EXPECT_FALSE(enabled(close));
    map.moveHero(Ogre::Vector3(-10, 0, 9));
    // This is 22 from (12, 0, 9), so the points are re-evaluated. Close is now about 30 away,
    // outside 25, and is switched back on.
    EXPECT_TRUE(enabled(close));
}

TEST(DropPoints, ClearingAWaveMovesOnAndDropsThePackageThreeRealSecondsLater)
{
    WorldFixture fixture;
    Map map(fixture);
    map.dropPoint("Farm", Ogre::Vector3(40, 0, 0));
    map.dropPoint("Mill", Ogre::Vector3(0, 0, 80));
    GameObject* point = map.spawnPoint("Farm", Ogre::Vector3(90, 0, 0));
    map.world.selectClosestDropPoint();
    map.world.waveCleared();
    // Clearing switches off the selected beacon's spawn points, ends the wave and puts one line on
    // the on-screen log.
    EXPECT_EQ(map.world.dropPointsCleared(), 1);
    EXPECT_FALSE(enabled(point));
    EXPECT_FALSE(map.world.waveOngoing());
    EXPECT_EQ(map.world.getGamePhase(), GAMEPHASE_COLLECTDROP);
    EXPECT_TRUE(fixture.gameLog().contains("LUA: Changed state to collect drop"));
    EXPECT_EQ(LogDisplayManager::getSingleton()->getLineCount(), 1u);
    EXPECT_EQ(GUIManager::getSingleton().getTextElement("LogDisplayManager_0")->getText().asUTF8(),
              "Wave cleared!");
    for (int i = 0; i < 145; ++i) // 2.9 real seconds
        fixture.frame(0.02f);
    // After 2.9 real seconds nothing new has fired: only the selection is recorded.
    EXPECT_EQ(fixture.lua("firedText()"), "Selected#1@21:00:00.0000");
    for (int i = 0; i < 10; ++i)
        fixture.frame(0.02f);
    // A 0.02 s frame is a little under 20 real ms, so the real clock reaches
    // 3000 just after the pass at world 3000 and the package comes one pass
    // (100 world ms, shown as ".0100") later.
    EXPECT_EQ(fixture.lua("fired[2]"), "Package@21:00:03.0100");
}

TEST(DropPoints, OnlyTheLastWavesClearingEndsNothing)
{
    WorldFixture fixture;
    Map map(fixture);
    map.dropPoint("Farm", Ogre::Vector3(40, 0, 0));
    GameObject* point = map.spawnPoint("Farm", Ogre::Vector3(90, 0, 0));
    map.world.selectClosestDropPoint();
    map.world.waveCleared();
    EXPECT_EQ(map.world.dropPointsCleared(), 1);
    // With a single drop point the count still rises, but the spawn point stays on, the wave goes
    // on, the phase is kept and nothing is queued.
    EXPECT_TRUE(enabled(point));
    EXPECT_TRUE(map.world.waveOngoing());
    EXPECT_TRUE(map.world.getRealQueue().empty());
    EXPECT_EQ(map.world.getGamePhase(), GAMEPHASE_DEFENDBEACON);
}

TEST(DropPoints, ClearingWithoutASelectionIsLoggedAndStillMovesOn)
{
    WorldFixture fixture;
    Map map(fixture);
    GameObject* beacon = map.dropPoint("Farm", Ogre::Vector3(40, 0, 0));
    map.dropPoint("Mill", Ogre::Vector3(0, 0, 80));
    GameObject* point = map.spawnPoint("Farm", Ogre::Vector3(90, 0, 0));
    map.world.selectClosestDropPoint();
    map.world.dropPointDestroyed(map.hero); // not the selected one
    EXPECT_EQ(map.world.getSelectedDropPoint(), beacon);
    // Destroying the selected beacon clears the selection, so the clear below has no spawn points
    // to switch off.
    map.world.dropPointDestroyed(beacon);
    EXPECT_EQ(map.world.getSelectedDropPoint(), nullptr);
    map.world.waveCleared();
    EXPECT_TRUE(fixture.gameLog().contains(
        "LUA: Wave cleared without a selected drop point: no spawn point switched off"));
    EXPECT_TRUE(enabled(point));
    EXPECT_EQ(map.world.getGamePhase(), GAMEPHASE_COLLECTDROP);
    // The move on still queues one real-time entry, the same as after a clear with a selection.
    EXPECT_EQ(map.world.getRealQueue().size(), 1u);
}

TEST(DropPoints, TheWaveBossIsArmedOnlyAtAnEnabledSpawnPoint)
{
    WorldFixture fixture;
    Map map(fixture);
    map.world.spawnWaveBoss();
    EXPECT_TRUE(fixture.gameLog().contains("LUA: No selected drop point: no wave boss"));

    map.dropPoint("Farm", Ogre::Vector3(40, 0, 0));
    std::vector<GameObject*> points;
    for (float x : {100.0f, 200.0f, 300.0f})
        points.push_back(map.spawnPoint("Farm", Ogre::Vector3(x, 0, 0)));
    map.world.selectClosestDropPoint();
    for (GameObject* point : points)
        point->setAttribute(AttrSpawnEnabled, false, false);
    // With a selection but every Farm spawn point disabled, the call logs and returns.
    map.world.spawnWaveBoss(); // must end although no point can take it
    EXPECT_TRUE(fixture.gameLog().contains(
        "LUA: No enabled spawn point at the selected drop point: no wave boss"));

    // One enabled point; randoms of exactly 1.0 keep the index in range.
    points[1]->setAttribute(AttrSpawnEnabled, true, false);
    fixture.random.fallback = 1.0f;
    map.world.spawnWaveBoss();
    EXPECT_TRUE(points[1]->getAttribute<SpawnList*>(AttrSpawnList)->isBossArmed());
    EXPECT_FALSE(points[0]->getAttribute<SpawnList*>(AttrSpawnList)->isBossArmed());
    EXPECT_FALSE(points[2]->getAttribute<SpawnList*>(AttrSpawnList)->isBossArmed());
    // A random of 1.0 still picks the only enabled point, points[1]; the log reports 2 and never
    // 3.
    EXPECT_EQ(fixture.gameLog().count("LUA: Randomized spawn point to 3"), 0u);
    EXPECT_GT(fixture.gameLog().count("LUA: Randomized spawn point to 2"), 0u);
}

TEST(DropPoints, DeletedDropPointsAndLampsAreSkipped)
{
    WorldFixture fixture;
    Map map(fixture);
    GameObject* gone = map.dropPoint("Farm", Ogre::Vector3(40, 0, 0));
    GameObject* kept = map.dropPoint("Mill", Ogre::Vector3(0, 0, 80));
    map.world.activateDropPoints();
    // The point is destroyed through the object manager only, so the world manager still lists it.
    ObjectManager::getSingleton().destroyObject(gone->getID());
    map.moveHero(Ogre::Vector3(1, 0, 0));
    // Marker 0 belonged to the destroyed point and stays hidden, and selection returns only the
    // Mill point.
    EXPECT_EQ(markerLook(map.world.getMarker(0)), "hidden");
    EXPECT_EQ(markerLook(map.world.getMarker(1)), "active");
    EXPECT_EQ(map.world.selectDropPointsByDistance(0), std::vector<GameObject*>{kept});

    GameObject* lamp = fixture.object(Ogre::Vector3::ZERO);
    GameObject* removedLamp = fixture.object(Ogre::Vector3::ZERO);
    LightList lights(lamp); // holds none of the three lamp lights
    lamp->setAttribute(AttrLightList, &lights, false);
    removedLamp->setAttribute(AttrLightList, static_cast<LightList*>(nullptr), false);
    // This lamp has a null light list and is destroyed after being added, so both switches must
    // step over it.
    map.world.addStreetLamp(removedLamp);
    map.world.addStreetLamp(lamp);
    ObjectManager::getSingleton().destroyObject(removedLamp->getID());
    EXPECT_NO_THROW(map.world.turnOnLights());
    EXPECT_NO_THROW(map.world.turnOffLights());
}

TEST(DropPoints, ThePhaseIsLoggedAtEveryReadAndCannotBeSetDirectly)
{
    WorldFixture fixture;
    Map map(fixture);
    EXPECT_EQ(fixture.run("local wm = WorldManager.instance\n"
                          "wm:setGamePhase(enum.GAMEPHASE_LASTFIGHT)\n"
                          "phase = wm:getGamePhase()\n"
                          "wm:getGamePhase()"),
              "");
    // The set call had no effect: phase holds the value read after it, 1.
    EXPECT_EQ(fixture.lua("phase"), "1");
    // The two reads in the chunk give two log lines.
    EXPECT_EQ(fixture.gameLog().count("LUA: Phase was 1"), 2u);
}

TEST(DropPoints, WithoutAHeroThePassSkipsTheDropPointRulesOnce)
{
    WorldFixture fixture;
    WorldManager& world = fixture.world();
    world.start(0, 21, 0, 0);
    // Three passes run without object 0, yet the notice is logged once rather than once per pass.
    for (int i = 0; i < 3; ++i)
        fixture.toNextPass(0.02f);
    EXPECT_EQ(fixture.gameLog().count("LUA: No hero (object 0): drop points and markers wait for it"),
              1u);
    // The list is empty even with a cap of 2, since no drop points were added.
    EXPECT_TRUE(world.selectDropPointsByDistance(2).empty());
}

TEST(DropPoints, ARestartLeavesNoMarkerOnScreen)
{
    WorldFixture fixture;
    std::string activeName;
    {
        Map map(fixture);
        map.dropPoint("Farm", Ogre::Vector3(40, 0, 0));
        map.world.activateDropPoints();
        map.moveHero(Ogre::Vector3(1, 0, 0));
        activeName = map.world.getMarker(0)->getActiveName();
        ASSERT_TRUE(GUIManager::getSingleton().getImageElement(activeName)->visible_);
    }
    // Destroying the world manager removes its markers' GUI elements; the name saved above is used
    // to look one up afterwards.
    WorldManager::destroySingleton();
    // The marker's elements left the GUI with it: nothing of it can show.
    EXPECT_THROW(GUIManager::getSingleton().getImageElement(activeName), std::runtime_error);
}
