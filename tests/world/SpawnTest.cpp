// Spawn lists and the spawn component.
#include "tests/support/WorldFixture.h"

#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/NotificationService.h"
#include "core/ObjectManager.h"
#include "world/SpawnComponent.h"
#include "world/SpawnList.h"
#include "world/WorldManager.h"

#include <OgreException.h>
#include <OgreManualObject.h>
#include <OgreSceneManager.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::WorldFixture;

namespace {

// Defines the globals Create_Alpha, Create_Beta and Create_Gamma. Each makes an object whose mesh
// name is its type, so typeOf can tell which type a list created.
const char* const ThreeTypes = R"(
for _, name in ipairs({"Alpha", "Beta", "Gamma"}) do
  _G["Create_" .. name] = function()
    local o = ObjectManager.instance:createObject()
    o:setString(enum.AttrMeshName, name)
    return o
  end
end
)";

// A null object reads "(none)", so a failed spawn shows up as a plain mismatch.
std::string typeOf(GameObject* object)
{
    return object ? object->getAttribute<std::string>(AttrMeshName) : "(none)";
}

using Lines = std::vector<Ogre::ManualObject*>;

// The spawn component keeps its outline objects in a vector, held by pointer in
// AttrSpawnDebugCircles.
Lines* outlines(GameObject* point)
{
    return point->getAttribute<Lines*>(AttrSpawnDebugCircles);
}

// Registering to "Spawn" is what gives the object its spawn defaults. The fixture object alone has
// none.
GameObject* spawnPoint(WorldFixture& fixture, const Ogre::Vector3& at)
{
    GameObject* point = fixture.object(at);
    ComponentManager::getSingleton().registerToComponent(point, "Spawn");
    return point;
}

} // namespace

TEST(SpawnList, TypesArePickedByWeightInNameOrder)
{
    SpawnList list;
    list.addSpawnType("Gamma", 2.0f);
    list.addSpawnType("Alpha", 1.0f);
    list.addSpawnType("Beta", 1.0f);
    EXPECT_FLOAT_EQ(list.getTotalWeight(), 4.0f);
    // Types are ordered by name, not by insertion. The cumulative bounds are Alpha up to 1, Beta
    // up to 2 and Gamma up to 4. A draw exactly on a bound picks the lower type, and 4.5, above
    // the total, still gives the last type.
    const struct
    {
        float r;
        const char* type;
    } cases[] = {{0.0f, "Alpha"}, {1.0f, "Alpha"}, {1.5f, "Beta"}, {2.0f, "Beta"},
                 {2.01f, "Gamma"}, {4.0f, "Gamma"}, {4.5f, "Gamma"}};
    for (const auto& c : cases)
        EXPECT_EQ(list.pickType(c.r), c.type) << c.r;
    // Replacing a weight moves the total by the difference.
    list.addSpawnType("Gamma", 0.5f);
    // Gamma's weight goes from 2 to 0.5, so the total becomes 4 - 2 + 0.5 = 2.5.
    EXPECT_FLOAT_EQ(list.getTotalWeight(), 2.5f);
}

TEST(SpawnList, TheTickSpawnsThePickedTypeAtItsLevelAndLogsIt)
{
    WorldFixture fixture(ThreeTypes);
    fixture.world();
    SpawnList list;
    list.addSpawnType("Alpha", 1.0f);
    list.addSpawnType("Beta", 1.0f);
    list.addSpawnType("Gamma", 2.0f);
    // Each spawn draws a pick and then an offset. The picks 0.25 and 0.375, scaled by the total
    // weight 4, land on 1.0 (Alpha) and 1.5 (Beta).
    fixture.random.values = {0.25f, 0.5f, 0.375f, 0.5f}; // picks 1.0 and 1.5; offsets 0
    EXPECT_EQ(list.update(), nullptr); // no time has passed
    fixture.clockMs = 1000;
    GameObject* first = list.update();
    fixture.clockMs = 2000;
    GameObject* second = list.update();
    EXPECT_EQ(typeOf(first), "Alpha");
    EXPECT_EQ(typeOf(second), "Beta");
    // An ordinary spawn has level 0, matching the logged "Created zombie of level 0".
    EXPECT_EQ(first->getAttribute<int>(AttrLevel), 0);
    EXPECT_EQ(list.getSpawned(), 2);
    const std::vector<std::string> lines = fixture.gameLog().lines();
    const std::vector<std::string> expected = {
        "LUA: Spawn rate = 1000", "LUA: Spawn random factor = 0", "LUA: Spawned enemy at 1000",
        "LUA: Created zombie of level 0"};
    // std::search requires the four lines to appear consecutively and in this order.
    auto at = std::search(lines.begin(), lines.end(), expected.begin(), expected.end());
    EXPECT_NE(at, lines.end());
}

TEST(SpawnList, TheCountLimitsOrdinarySpawnsButNotTheBoss)
{
    WorldFixture fixture;
    fixture.world();
    SpawnList list;
    list.addSpawnType("Zombie", 1.0f);
    list.setSpawnRate(0.0f); // every tick
    // Three ordinary spawns are allowed, so the six ticks at rate 0 create exactly three objects.
    list.setSpawnCount(3);
    list.setBoss("Boss");
    int created = 0;
    for (int i = 0; i < 6; ++i)
        created += list.update() != nullptr;
    EXPECT_EQ(created, 3);
    // Arming lets the next update create the boss even though the count is reached. The boss is
    // not added to getSpawned, which stays 3, and the armed flag clears after one use.
    list.armBoss();
    GameObject* boss = list.update();
    EXPECT_EQ(typeOf(boss), "Boss");
    EXPECT_EQ(boss->getAttribute<int>(AttrLevel), 100); // the boss flag reached the hook
    EXPECT_TRUE(fixture.gameLog().contains("LUA: Created boss of level 100"));
    EXPECT_FALSE(list.isBossArmed());
    EXPECT_EQ(list.getSpawned(), 3);
    // With the boss used and the count reached, the next tick creates nothing.
    EXPECT_EQ(list.update(), nullptr);
    // A count below the number spawned never stops the spawning.
    list.setSpawnCount(2);
    EXPECT_NE(list.update(), nullptr);
}

TEST(SpawnList, ANegativeOffsetDelaysTheNextSpawnInsteadOfFiringAtOnce)
{
    WorldFixture fixture;
    fixture.world();
    SpawnList list;
    list.addSpawnType("Zombie", 1.0f);
    fixture.random.values = {0.0f /* first offset 0 */, 0.5f /* pick */, 0.0f /* next: -10 % */};
    list.setSpawnRate(1000.0f);
    // setSpawnRate consumed the first value, 0.0, which gives offset 0.
    EXPECT_EQ(list.getRandomOffset(), 0);
    fixture.clockMs = 1000;
    ASSERT_NE(list.update(), nullptr);
    // The spawn drew the next offset from 0.0, which at rate 1000 is -100. The next spawn is then
    // due at 1000 + 1000 - (-100) = 2100, so the updates at 1000, 1500 and 2099 create nothing.
    EXPECT_EQ(list.getRandomOffset(), -100);
    for (std::uint64_t t : {1000u, 1500u, 2099u}) {
        fixture.clockMs = t;
        EXPECT_EQ(list.update(), nullptr) << t;
    }
    fixture.clockMs = 2100;
    EXPECT_NE(list.update(), nullptr);
}

TEST(SpawnList, TheFirstIntervalIsShortenedByTheFirstOffset)
{
    WorldFixture fixture;
    fixture.world();
    SpawnList list;
    list.addSpawnType("Zombie", 1.0f);
    fixture.random.values = {0.75f};
    list.setSpawnRate(2000.0f);
    // 0.75 at rate 2000 gives offset 1500. The first spawn is due at 2000 - 1500 = 500, so 499 is
    // too early and 500 fires.
    EXPECT_EQ(list.getRandomOffset(), 1500);
    fixture.clockMs = 499;
    EXPECT_EQ(list.update(), nullptr);
    fixture.clockMs = 500;
    EXPECT_NE(list.update(), nullptr);
}

TEST(SpawnList, NothingToCreateIsLoggedAndSkipped)
{
    WorldFixture fixture;
    fixture.world();
    SpawnList empty;
    empty.setSpawnRate(0.0f);
    EXPECT_EQ(empty.update(), nullptr);
    EXPECT_EQ(empty.update(), nullptr);
    // Two updates of a list without types log the warning only once.
    EXPECT_EQ(fixture.gameLog().count("LUA: Spawn list without spawn types: nothing spawned"), 1u);

    SpawnList failing;
    failing.addSpawnType("Nothing", 1.0f); // "Create_Nothing" returns nil
    failing.setSpawnRate(0.0f);
    EXPECT_EQ(failing.update(), nullptr);
    EXPECT_TRUE(fixture.gameLog().contains("LUA: Enemy of type 'Nothing' was not created"));
    failing.armBoss(); // no boss type set: "Create_" does not exist
    EXPECT_EQ(failing.update(), nullptr);
    // The boss is looked up under an empty type name, so the log shows ''.
    EXPECT_TRUE(fixture.gameLog().contains("LUA: Boss of type '' was not created"));
    // Neither failure reaches the creation log line.
    EXPECT_FALSE(fixture.gameLog().containsText("Created zombie"));
}

TEST(SpawnComponent, DefaultsAreGivenOnlyWhereAbsent)
{
    WorldFixture fixture;
    GameObject* plain = spawnPoint(fixture, Ogre::Vector3::ZERO);
    EXPECT_FALSE(plain->getAttribute<bool>(AttrSpawnEnabled));
    EXPECT_EQ(plain->getAttribute<int>(AttrSpawnRate), 10000);
    EXPECT_FLOAT_EQ(plain->getAttribute<float>(AttrSpawnRadius), 5.0f);
    EXPECT_FLOAT_EQ(plain->getAttribute<float>(AttrSpawnEnabledRadius), 55.0f);
    EXPECT_FLOAT_EQ(plain->getAttribute<float>(AttrSpawnDisabledRadius), 25.0f);
    EXPECT_TRUE(plain->getAttribute<bool>(AttrSpawnIsControlledByWorldManager));
    EXPECT_FALSE(plain->getAttribute<bool>(AttrSpawnShowDebugCircles));
    EXPECT_EQ(*plain->getAttribute<std::vector<std::string>*>(AttrSpawnTypes),
              std::vector<std::string>{"Zombie"});

    // With both dimensions set, no AttrSpawnRadius is added and the enabled radius becomes 65
    // instead of 55. The preset disabled radius 7 and the enabled flag are kept.
    GameObject* area = fixture.object(Ogre::Vector3::ZERO);
    area->setAttribute(AttrSpawnDimensionX, 10.0f, false);
    area->setAttribute(AttrSpawnDimensionZ, 30.0f, false);
    area->setAttribute(AttrSpawnDisabledRadius, 7.0f, false);
    area->setAttribute(AttrSpawnEnabled, true, false);
    ComponentManager::getSingleton().registerToComponent(area, "Spawn");
    EXPECT_FALSE(area->attributeExists(AttrSpawnRadius));
    EXPECT_FLOAT_EQ(area->getAttribute<float>(AttrSpawnEnabledRadius), 65.0f);
    EXPECT_FLOAT_EQ(area->getAttribute<float>(AttrSpawnDisabledRadius), 7.0f);
    EXPECT_TRUE(area->getAttribute<bool>(AttrSpawnEnabled));

    // Setting only one of the two dimensions makes registration throw an Ogre::Exception.
    GameObject* halfArea = fixture.object(Ogre::Vector3::ZERO);
    halfArea->setAttribute(AttrSpawnDimensionX, 10.0f, false);
    EXPECT_THROW(ComponentManager::getSingleton().registerToComponent(halfArea, "Spawn"),
                 Ogre::Exception);
}

TEST(SpawnComponent, PlacementIsAWholeOffsetWithinTheAreaAtHeightZero)
{
    WorldFixture fixture;
    GameObject* round = spawnPoint(fixture, Ogre::Vector3(10.7f, 3.0f, -4.2f));
    GameObject* box = fixture.object(Ogre::Vector3(100.0f, 8.0f, 50.0f));
    box->setAttribute(AttrSpawnDimensionX, 10.0f, false);
    box->setAttribute(AttrSpawnDimensionZ, 4.0f, false);
    ComponentManager::getSingleton().registerToComponent(box, "Spawn");
    // The offset is half the extent times (2u - 1), cut towards zero. For the round point, radius
    // 5, u = 0 gives -5 and u = 1 gives +5. For the 10 by 4 box, ux 0.61 gives 5 × 0.22 = 1.1, cut
    // to 1, and uz 0.4 gives 2 × -0.2 = -0.4, cut to 0.
    const struct
    {
        GameObject* point;
        float ux, uz;
        float dx, dz;
    } cases[] = {
        {round, 0.0f, 1.0f, -5.0f, 5.0f}, {round, 0.5f, 0.5f, 0.0f, 0.0f},
        {round, 0.33f, 0.77f, -1.0f, 2.0f}, // -1.7 and 2.7 cut towards zero
        {box, 1.0f, 0.0f, 5.0f, -2.0f},     {box, 0.61f, 0.4f, 1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        fixture.random.values = {c.ux, c.uz};
        const Ogre::Vector3 at = SpawnComponent::placement(c.point);
        const Ogre::Vector3 base = c.point->getAttribute<Ogre::Vector3>(AttrPosition);
        EXPECT_FLOAT_EQ(at.x - base.x, c.dx);
        EXPECT_FLOAT_EQ(at.z - base.z, c.dz);
        // The height is 0 whatever the base's y: 3 for the round point, 8 for the box.
        EXPECT_EQ(at.y, 0.0f);
    }
}

TEST(SpawnComponent, AnEnabledPointSpawnsAndPlacesWithNotification)
{
    WorldFixture fixture;
    fixture.world();
    GameObject* on = spawnPoint(fixture, Ogre::Vector3(20.0f, 0.0f, 20.0f));
    GameObject* off = spawnPoint(fixture, Ogre::Vector3(-20.0f, 0.0f, -20.0f));
    for (GameObject* point : {on, off}) {
        auto* list = new SpawnList();
        list->addSpawnType("Zombie", 1.0f);
        list->setSpawnRate(0.0f);
        // Each point gets a list with rate 0, so an enabled point spawns on its first component
        // frame.
        point->setSpawnList(AttrSpawnList, list);
    }
    // Only this point is enabled; a registered point starts disabled.
    on->setAttribute(AttrSpawnEnabled, true, false);
    fixture.componentFrame();
    EXPECT_EQ(on->getAttribute<SpawnList*>(AttrSpawnList)->getSpawned(), 1);
    EXPECT_EQ(off->getAttribute<SpawnList*>(AttrSpawnList)->getSpawned(), 0);
    // The two spawn points take ids 0 and 1, so the spawned zombie is expected at id 2.
    GameObject* zombie = ObjectManager::getSingleton().findObject(2);
    ASSERT_NE(zombie, nullptr);
    const Ogre::Vector3 at = zombie->getAttribute<Ogre::Vector3>(AttrPosition);
    // The default radius 5 bounds the x offset from the point's 20.
    EXPECT_LE(std::fabs(at.x - 20.0f), 5.0f);
    EXPECT_EQ(at.y, 0.0f);
    fixture.componentFrame(); // the placement was notified
    EXPECT_TRUE(NotificationService::getSingleton().hasAttributeChanged(zombie, AttrPosition));
}

TEST(SpawnComponent, OutlinesFollowThePositionAndTheShowFlag)
{
    WorldFixture fixture;
    GameObject* round = spawnPoint(fixture, Ogre::Vector3(0, 0, 0));
    GameObject* box = fixture.object(Ogre::Vector3(50, 0, 0));
    box->setAttribute(AttrSpawnDimensionX, 10.0f, false);
    box->setAttribute(AttrSpawnDimensionZ, 4.0f, false);
    box->setAttribute(AttrSpawnIsControlledByWorldManager, false, false);
    ComponentManager::getSingleton().registerToComponent(box, "Spawn");
    // The position notifications make the next component frame draw the outlines.
    round->notifyAttributeChanged(AttrPosition);
    box->notifyAttributeChanged(AttrPosition);
    fixture.componentFrame();
    ASSERT_EQ(outlines(round)->size(), 3u); // area, disabled and enabled radius
    ASSERT_EQ(outlines(box)->size(), 4u);   // the rectangle only
    const std::string earlier = outlines(round)->front()->getName();
    // Outlines stay hidden while AttrSpawnShowDebugCircles is false, its default.
    EXPECT_FALSE(outlines(round)->front()->getVisible());

    // Moving the point replaces its outlines: the earlier objects leave the scene, and three new
    // ones are shown and attached because the show flag is now set.
    round->setAttribute(AttrPosition, Ogre::Vector3(5, 0, 5), true);
    round->setAttribute(AttrSpawnShowDebugCircles, true, true);
    fixture.componentFrame();
    ASSERT_EQ(outlines(round)->size(), 3u);
    EXPECT_FALSE(fixture.sceneManager()->hasManualObject(earlier));
    for (Ogre::ManualObject* line : *outlines(round)) {
        EXPECT_TRUE(line->getVisible());
        EXPECT_TRUE(line->isAttached());
    }

    // Leaving the component frees the outlines, the list and the type list.
    std::vector<std::string> names;
    for (Ogre::ManualObject* line : *outlines(round))
        names.push_back(line->getName());
    // A list is set here so that unregistering has one to remove.
    round->setSpawnList(AttrSpawnList, new SpawnList());
    ComponentManager::getSingleton().unregisterFromComponent(round, "Spawn");
    for (const std::string& name : names)
        EXPECT_FALSE(fixture.sceneManager()->hasManualObject(name)) << name;
    EXPECT_FALSE(round->attributeExists(AttrSpawnDebugCircles));
    EXPECT_FALSE(round->attributeExists(AttrSpawnList));
    EXPECT_FALSE(round->attributeExists(AttrSpawnTypes));
    // Registering again draws afresh.
    ComponentManager::getSingleton().registerToComponent(round, "Spawn");
    round->notifyAttributeChanged(AttrPosition);
    fixture.componentFrame();
    EXPECT_EQ(outlines(round)->size(), 3u);
}

TEST(SpawnComponent, ALeftOverListNameIsRemovedWithoutError)
{
    WorldFixture fixture;
    GameObject* point = spawnPoint(fixture, Ogre::Vector3::ZERO);
    // Here AttrSpawnList holds a string instead of a SpawnList pointer. Unregistering must still
    // remove it without throwing.
    point->setAttribute(AttrSpawnList, std::string("General"), false);
    EXPECT_NO_THROW(ComponentManager::getSingleton().unregisterFromComponent(point, "Spawn"));
    EXPECT_FALSE(point->attributeExists(AttrSpawnList));
    // Destroying objects afterwards is clean too.
    EXPECT_NO_THROW(ObjectManager::getSingleton().deleteAllObjects());
}

TEST(SpawnComponent, ScriptsHandTheirListToTheSpawnPoint)
{
    WorldFixture fixture;
    fixture.world();
    GameObject* point = spawnPoint(fixture, Ogre::Vector3::ZERO);
    // The script drops its own reference and forces a Lua collection, so the list must still work
    // from the point afterwards.
    EXPECT_EQ(fixture.run("local list = SpawnList()\n"
                          "list:addSpawnType('Zombie', 2)\n"
                          "list:setSpawnCount(4)\n"
                          "list:setSpawnRate(500)\n"
                          "list:setBoss('Boss')\n"
                          "ObjectManager.instance:getObject(0):setSpawnList(enum.AttrSpawnList, list)\n"
                          "list = nil\n"
                          "collectgarbage('collect')"),
              "");
    SpawnList* list = point->getAttribute<SpawnList*>(AttrSpawnList);
    EXPECT_EQ(list->getSpawnCount(), 4);
    EXPECT_FLOAT_EQ(list->getSpawnRate(), 500.0f);
    EXPECT_FLOAT_EQ(list->getTotalWeight(), 2.0f);
    // The list's rate 500 leaves the point's own AttrSpawnRate at its default of 10000.
    EXPECT_EQ(fixture.lua("ObjectManager.instance:getObject(0):getInt(enum.AttrSpawnRate)"),
              "10000");
}
