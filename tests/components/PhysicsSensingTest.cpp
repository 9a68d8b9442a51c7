#include "components/CollisionGroups.h"
#include "world/ObjectTypes.h"
#include "components/NearestObjectTable.h"
#include "components/NeighbourMemory.h"
#include "components/PhysicsComponent.h"
#include "components/PhysicsQueryGrid.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "tests/components/ComponentScene.h"
#include "world/Interaction.h"
#include "world/InteractionList.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <set>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::ComponentScene;

namespace {

const std::vector<std::string> Body = {"SceneNode", "Mesh", "Physics"};
const int ZombieType = 1;

// An interested object with a query ghost of the radius and a body that
// nothing collides with.
GameObject* watcher(ComponentScene& scene, const Ogre::Vector3& position, float radius,
                    int type = ZombieType)
{
    GameObject* object = scene.prepare(position, Ogre::Vector3(0.5f));
    object->setAttribute(AttrObjectType, type, false);
    object->setAttribute(AttrIsInterestedOfNearestGameObjects, true, false);
    object->setAttribute(AttrQueryRadius, radius, false);
    scene.registerTo(object, Body);
    return object;
}

InteractionList* queue(GameObject* object)
{
    return object->getAttribute<InteractionList*>(AttrInteractionList);
}

// The objects of a type in an observer's table, nearest first.
std::vector<GameObject*> nearest(GameObject* observer, int type)
{
    std::vector<GameObject*> found;
    auto* table = observer->getAttribute<NearestObjectTable*>(AttrNearestGameObjects);
    auto it = table->find(type);
    if (it != table->end())
        for (const auto& entry : *it->second)
            found.push_back(entry.second);
    return found;
}

} // namespace

TEST(QueryGhosts, NeighboursInRangeAreListedAndAnnouncedOnce)
{
    ComponentScene scene({"SceneNode", "Mesh", "Physics"});
    GameObject* a = watcher(scene, Ogre::Vector3(0, 0, 0), 3.0f);
    GameObject* b = watcher(scene, Ogre::Vector3(2.5f, 0, 0), 3.0f, 16);
    scene.frame();
    EXPECT_EQ(nearest(a, 16), std::vector<GameObject*>{b});
    EXPECT_EQ(nearest(b, ZombieType), std::vector<GameObject*>{a});
    for (GameObject* observer : {a, b}) {
        ASSERT_EQ(queue(observer)->size(), 1);
        const Interaction* entered = queue(observer)->get(0);
        EXPECT_EQ(entered->getAction(), "ObjectEnteredQueryRadius");
        EXPECT_EQ(entered->getTarget(), observer);
        EXPECT_EQ(entered->getSource(), observer == a ? b : a);
    }
    scene.frames(3);
    EXPECT_EQ(queue(a)->size(), 1);
    EXPECT_EQ(queue(b)->size(), 1);
    EXPECT_EQ(nearest(a, 16), std::vector<GameObject*>{b});

    // Leaving and coming back is announced again.
    b->setAttribute(AttrPosition, Ogre::Vector3(20, 0, 0), true);
    scene.frames(2);
    EXPECT_TRUE(nearest(a, 16).empty());
    b->setAttribute(AttrPosition, Ogre::Vector3(2, 0, 0), true);
    scene.frames(2);
    EXPECT_EQ(queue(a)->size(), 2);
}

TEST(QueryGhosts, OnlyTrueNeighboursAreListedNearestFirst)
{
    ComponentScene scene({"SceneNode", "Mesh", "Physics"});
    GameObject* observer = watcher(scene, Ogre::Vector3(0, 0, 0), 3.0f);
    GameObject* far = watcher(scene, Ogre::Vector3(0, 0, 2.9f), 1.0f);
    GameObject* same = watcher(scene, Ogre::Vector3(0, 0, 0), 1.0f);        // distance 0
    GameObject* boxOnly = watcher(scene, Ogre::Vector3(3.2f, 0, 0), 1.0f);  // spheres' boxes overlap
    GameObject* near = watcher(scene, Ogre::Vector3(1, 0, 0), 1.0f);
    scene.frame();
    EXPECT_EQ(nearest(observer, ZombieType), (std::vector<GameObject*>{near, far}));
    (void)same;
    (void)boxOnly;
    EXPECT_EQ(queue(observer)->size(), 2);
}

// Neighbours of two types found in no particular order, three of them at
// one distance: each type's list is ordered by distance, a distance taken
// keeps one object of that type only, and the other type keeps its own.
TEST(QueryGhosts, EqualDistancesKeepOneObjectPerTypeAndTheListsStaySorted)
{
    ComponentScene scene({"SceneNode", "Mesh", "Physics"});
    const int HeroType = 16;
    GameObject* observer = watcher(scene, Ogre::Vector3(0, 0, 0), 3.0f);
    const std::vector<GameObject*> atTwo = {watcher(scene, Ogre::Vector3(0, 0, 2), 1.0f),
                                            watcher(scene, Ogre::Vector3(2, 0, 0), 1.0f),
                                            watcher(scene, Ogre::Vector3(-2, 0, 0), 1.0f)};
    GameObject* farthest = watcher(scene, Ogre::Vector3(0, 0, -2.5f), 1.0f);
    GameObject* hero = watcher(scene, Ogre::Vector3(0, 0, -2), 1.0f, HeroType);
    GameObject* heroNear = watcher(scene, Ogre::Vector3(-1.5f, 0, 0), 1.0f, HeroType);
    GameObject* nearest1 = watcher(scene, Ogre::Vector3(1, 0, 0), 1.0f);
    scene.frame();

    auto* table = observer->getAttribute<NearestObjectTable*>(AttrNearestGameObjects);
    ASSERT_EQ(table->count(ZombieType), 1u);
    std::vector<float> distances;
    for (const auto& entry : *table->at(ZombieType))
        distances.push_back(entry.first);
    EXPECT_EQ(distances, (std::vector<float>{1.0f, 2.0f, 2.5f}));
    const std::vector<GameObject*> zombies = nearest(observer, ZombieType);
    ASSERT_EQ(zombies.size(), 3u);
    EXPECT_EQ(zombies[0], nearest1);
    EXPECT_NE(std::find(atTwo.begin(), atTwo.end(), zombies[1]), atTwo.end());
    EXPECT_EQ(zombies[2], farthest);
    EXPECT_EQ(nearest(observer, HeroType), (std::vector<GameObject*>{heroNear, hero}));
    // Every newcomer is announced, whether its distance was free or not.
    EXPECT_EQ(queue(observer)->size(), 7);
}

TEST(QueryGhosts, ANeighbourDeletedBetweenFramesIsDroppedWithoutBeingRead)
{
    ComponentScene scene({"SceneNode", "Mesh", "Physics"});
    GameObject* observer = watcher(scene, Ogre::Vector3(0, 0, 0), 3.0f);
    GameObject* doomed = watcher(scene, Ogre::Vector3(1, 0, 0), 3.0f);
    scene.frame();
    ASSERT_EQ(nearest(observer, ZombieType).size(), 1u);
    ObjectManager::getSingleton().deleteObject(doomed->getID(), true);
    scene.frame(); // deleted at the end of this frame
    // A new object may take the freed memory; it must not count as known.
    GameObject* newcomer = watcher(scene, Ogre::Vector3(-1, 0, 0), 3.0f);
    scene.frame();
    EXPECT_EQ(nearest(observer, ZombieType), std::vector<GameObject*>{newcomer});
    EXPECT_EQ(queue(observer)->size(), 2);
    EXPECT_EQ(queue(observer)->get(1)->getSource(), newcomer);
}

TEST(QueryGhosts, SwitchingInterestOnLaterBuildsTheGhost)
{
    ComponentScene scene({"SceneNode", "Mesh", "Physics"});
    GameObject* observer = scene.create(Ogre::Vector3(0, 0, 0), Body);
    observer->setAttribute(AttrObjectType, ZombieType, false);
    watcher(scene, Ogre::Vector3(2, 0, 0), 3.0f);
    scene.frame();
    EXPECT_FALSE(observer->attributeExists(AttrPhysicsGhostObject));
    observer->setAttribute(AttrIsInterestedOfNearestGameObjects, true, true);
    scene.frames(2);
    EXPECT_FLOAT_EQ(observer->getAttribute<float>(AttrQueryRadius), 3.0f);
    EXPECT_EQ(nearest(observer, ZombieType).size(), 1u);
}

TEST(AvoidBeams, AWallAheadGivesThreeHitsOrderedByDistanceEveryTwentiethUpdate)
{
    ComponentScene scene({"SceneNode", "Mesh", "Physics"});
    GameObject* wall = scene.prepare(Ogre::Vector3(2.5f, 0, 0), Ogre::Vector3(0.5f, 2, 3), int(COLLISION_STATIC), GroundCollisionMask);
    scene.registerTo(wall, Body);

    GameObject* walker = scene.create();
    walker->setAttribute(AttrPosition, Ogre::Vector3(0, 1, 0), false);
    walker->setAttribute(AttrVelocity, Ogre::Vector3(5, 0, 0), false);
    walker->setAttribute(AttrAvoidBeamEnabled, true, false);
    scene.registerTo(walker, {"SceneNode", "Physics"}); // no entity: no body of its own
    auto* hits = walker->getAttribute<AvoidBeamTable*>(AttrAvoidBeamHits);
    while (PhysicsComponent::getUpdateCounter() < 19)
        scene.frame();
    EXPECT_TRUE(hits->empty());
    scene.frame(); // the 20th update
    // Straight at the wall both side beams hit at the same distance: the
    // first found keeps the place.
    ASSERT_EQ(hits->size(), 2u);
    EXPECT_NEAR(hits->begin()->first, 2.0f, 1e-3f);
    EXPECT_NEAR(hits->begin()->second.x, 2.0f, 1e-3f);
    EXPECT_NEAR(hits->rbegin()->first, std::sqrt(4.0f + 0.09f), 1e-3f);

    // At a slant the three hits differ, each measured from the centre.
    walker->setAttribute(AttrVelocity, Ogre::Vector3(5, 0, 1), false);
    scene.frames(20);
    ASSERT_EQ(hits->size(), 3u);
    for (const auto& hit : *hits) {
        EXPECT_NEAR(hit.second.x, 2.0f, 1e-3f);
        EXPECT_NEAR(hit.first, hit.second.distance(Ogre::Vector3(0, 1, 0)), 1e-3f);
    }

    // Switched off, the table goes; on again, a new empty one.
    walker->setAttribute(AttrAvoidBeamEnabled, false, true);
    scene.frames(2);
    EXPECT_FALSE(walker->attributeExists(AttrAvoidBeamHits));
    walker->setAttribute(AttrAvoidBeamEnabled, true, true);
    scene.frames(2);
    ASSERT_TRUE(walker->attributeExists(AttrAvoidBeamHits));
}

// The beams as rays through the whole world would find them: three rays of
// 3 m ahead of the object, from its centre and 0.3 m to either side.
AvoidBeamTable beamsThroughTheWorld(GameObject* walker)
{
    const Ogre::Vector3 p = walker->getAttribute<Ogre::Vector3>(AttrPosition);
    Ogre::Vector3 d = walker->getAttribute<Ogre::Vector3>(AttrVelocity);
    d.normalise();
    d *= 3.0f;
    const Ogre::Quaternion left(Ogre::Degree(-90.0f), Ogre::Vector3::UNIT_Y);
    const Ogre::Quaternion right(Ogre::Degree(90.0f), Ogre::Vector3::UNIT_Y);
    AvoidBeamTable table;
    for (const Ogre::Vector3& offset :
         {Ogre::Vector3::ZERO, (left * d).normalisedCopy() * 0.3f, (right * d).normalisedCopy() * 0.3f}) {
        const Ogre::Vector3 hit = PhysicsComponent::rayTestPoint(
            p + offset, p + offset + d, COLLISION_ENEMYSOFT | COLLISION_HERO | COLLISION_ITEM);
        if (hit != Ogre::Vector3::ZERO)
            table.emplace(p.distance(hit), hit);
    }
    return table;
}

// A row of walkers looking down +z, each with a crate ahead that the steps
// move (kinematic) between the beams' updates, alternately into its beams
// and beside them; soft enemies with ghosts, items and a hard enemy stand
// among them; and a wall is put across the row, or taken away, in the very
// update that casts the beams. Every table holds exactly what rays through
// the whole world hit, where the world stood when that object's beams were
// cast.
TEST(AvoidBeams, BeamsThroughACrowdHitWhatRaysThroughTheWholeWorldHit)
{
    ComponentScene scene({"SceneNode", "Mesh", "Physics"});
    const int rowLength = 24;
    const float spacing = 4.0f;
    std::vector<GameObject*> walkers, crates, walls;
    for (int i = 0; i < rowLength; ++i) {
        const float x = spacing * float(i);
        // Walls that may be put across the row, made among the walkers so
        // that the update's order has walkers before and after some of them.
        if (i % 5 == 2) {
            GameObject* wall = scene.prepare(Ogre::Vector3(x, 0, 40), Ogre::Vector3(spacing * rowLength, 2, 0.2f),
                                             int(COLLISION_PROP), GroundCollisionMask);
            scene.registerTo(wall, Body);
            walls.push_back(wall);
        }
        GameObject* walker = scene.create();
        walker->setAttribute(AttrPosition, Ogre::Vector3(x, float(i % 2), 0), false);
        walker->setAttribute(AttrVelocity, Ogre::Vector3(0.1f * float(i % 3 - 1), 0, 1), false);
        walker->setAttribute(AttrAvoidBeamEnabled, true, false);
        scene.registerTo(walker, {"SceneNode", "Physics"});
        walkers.push_back(walker);

        GameObject* crate = scene.prepare(Ogre::Vector3(x, 0, 2.0f), Ogre::Vector3(0.8f, 1.5f, 0.4f),
                                          int(COLLISION_PROP), GroundCollisionMask);
        crate->setAttribute(AttrPhysicsIsKinematicBody, true, false);
        scene.registerTo(crate, Body);
        crates.push_back(crate);

        // In the beams' way, and never hit by them.
        GameObject* zombie = scene.prepare(Ogre::Vector3(x + 0.2f, 0, 0.9f), Ogre::Vector3(0.4f, 1, 0.4f),
                                           int(COLLISION_ENEMYSOFT), int(COLLISION_STATIC | COLLISION_HERO));
        zombie->setAttribute(AttrObjectType, ZombieType, false);
        zombie->setAttribute(AttrPhysicsNeedsCharacterController, true, false);
        zombie->setAttribute(AttrPhysicsIsKinematicBody, true, false);
        zombie->setAttribute(AttrIsInterestedOfNearestGameObjects, true, false);
        zombie->setAttribute(AttrVelocity, Ogre::Vector3::ZERO, false);
        scene.registerTo(zombie, Body);
        const int other = i % 3 == 0 ? int(COLLISION_ITEM) : i % 3 == 1 ? int(COLLISION_ENEMYHARD) : int(COLLISION_STATIC);
        scene.registerTo(scene.prepare(Ogre::Vector3(x - 0.3f, 0, 1.4f), Ogre::Vector3(0.2f), other, GroundCollisionMask), Body);
    }
    // The wall put across has walkers before and after it in the update.
    const auto& order = scene.component("Physics")->getRegisteredObjects();
    auto position = [&](GameObject* object) { return std::distance(order.begin(), order.find(object)); };
    GameObject* across = nullptr;
    for (GameObject* wall : walls) {
        const auto before = std::count_if(walkers.begin(), walkers.end(),
                                          [&](GameObject* walker) { return position(walker) < position(wall); });
        if (before > 0 && before < rowLength)
            across = wall;
    }
    ASSERT_NE(across, nullptr);

    int changedByTheWall = 0, changedByTheCrates = 0;
    std::map<GameObject*, AvoidBeamTable> lastTime;
    const float wallPlaces[] = {1.2f, 40.0f, 1.2f, 40.0f};
    for (int round = 0; round < 4; ++round) {
        // Into the beams or beside them (the beams reach 0.3 m to either
        // side; a crate beside them starts 1.2 m away).
        for (int i = 0; i < rowLength; ++i)
            crates[std::size_t(i)]->setAttribute(
                AttrPosition, Ogre::Vector3(spacing * float(i) + (round % 2 ? 2.0f : 0.0f), 0, 2.0f), true);
        while ((PhysicsComponent::getUpdateCounter() + 1) % 20 != 0)
            scene.frame();
        std::map<GameObject*, AvoidBeamTable> beforeTheWall;
        for (GameObject* walker : walkers)
            beforeTheWall[walker] = beamsThroughTheWorld(walker);
        // Read by the next update, the one that casts the beams.
        Ogre::Vector3 wallAt = across->getAttribute<Ogre::Vector3>(AttrPosition);
        wallAt.z = wallPlaces[round];
        across->setAttribute(AttrPosition, wallAt, true);
        scene.frame();
        ASSERT_EQ(PhysicsComponent::getUpdateCounter() % 20, 0);
        for (GameObject* walker : walkers) {
            const bool afterTheWall = position(walker) > position(across);
            const AvoidBeamTable expected = afterTheWall ? beamsThroughTheWorld(walker) : beforeTheWall[walker];
            const AvoidBeamTable& hits = *walker->getAttribute<AvoidBeamTable*>(AttrAvoidBeamHits);
            EXPECT_EQ(hits, expected) << "round " << round << ", walker " << walker->getID()
                                      << (afterTheWall ? " after" : " before") << " the wall moved";
            changedByTheWall += afterTheWall && expected != beforeTheWall[walker] ? 1 : 0;
            changedByTheCrates += !afterTheWall && round > 0 && expected != lastTime[walker] ? 1 : 0;
            lastTime[walker] = hits;
        }
    }
    // The scene is such that both the wall and the crates change what is hit.
    EXPECT_GT(changedByTheWall, 0);
    EXPECT_GT(changedByTheCrates, 0);
}

TEST(ProjectileSweeps, TheFirstSweepOnlyRecordsThenASegmentThroughAnEnemyHitsIt)
{
    ComponentScene scene({"SceneNode", "Mesh", "Physics"});
    GameObject* enemy = scene.prepare(Ogre::Vector3(0, 0, 0), Ogre::Vector3(0.5f, 1, 0.5f), int(COLLISION_ENEMYHARD), int(COLLISION_PROJECTILE));
    scene.registerTo(enemy, Body);

    GameObject* bullet = scene.create();
    bullet->setAttribute(AttrObjectType, int(OBJECT_PROJECTILE), false);
    bullet->setAttribute(AttrPosition, Ogre::Vector3(0, 1, 0), false); // spawned inside the enemy
    scene.registerTo(bullet, {"SceneNode", "Physics"});
    scene.frame();
    EXPECT_FALSE(bullet->attributeExists(AttrCollidedObject));
    EXPECT_EQ(bullet->getAttribute<Ogre::Vector3>(AttrProjectileLastPosition), Ogre::Vector3(0, 1, 0));

    bullet->setAttribute(AttrPosition, Ogre::Vector3(-3, 1, 0), false);
    scene.frame();
    EXPECT_FALSE(bullet->attributeExists(AttrCollidedObject)); // from inside the box outwards
    bullet->setAttribute(AttrPosition, Ogre::Vector3(3, 1, 0), false);
    scene.frame();
    ASSERT_TRUE(bullet->attributeExists(AttrCollidedObject));
    EXPECT_EQ(bullet->getGameObject(AttrCollidedObject), enemy);

    // A mask that leaves the enemy's group out passes through.
    GameObject* blank = scene.create();
    blank->setAttribute(AttrObjectType, int(OBJECT_PROJECTILE), false);
    blank->setAttribute(AttrProjectileCollidesWith, int(COLLISION_STATIC), false);
    blank->setAttribute(AttrPosition, Ogre::Vector3(-3, 1, 0), false);
    scene.registerTo(blank, {"SceneNode", "Physics"});
    scene.frame();
    blank->setAttribute(AttrPosition, Ogre::Vector3(3, 1, 0), false);
    scene.frame();
    EXPECT_FALSE(blank->attributeExists(AttrCollidedObject));

    // The hit object is read through its id: once deleted, it reads as gone.
    ObjectManager::getSingleton().deleteObject(enemy->getID(), false);
    EXPECT_EQ(bullet->getGameObject(AttrCollidedObject), nullptr);
}

TEST(QueryGhosts, AScatteredCrowdSeesExactlyTheNeighboursWithinEachRadius)
{
    // Radii far apart put small observers among wide columns; the crowd
    // spans both signs of both axes, and moves across columns between frames.
    ComponentScene scene({"SceneNode", "Mesh", "Physics"});
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(-9.0f, 9.0f), step(-2.5f, 2.5f);
    const float radii[] = {0.5f, 1.0f, 2.0f, 3.0f, 7.0f};
    std::vector<GameObject*> crowd;
    for (int i = 0; i < 48; ++i)
        crowd.push_back(watcher(scene, Ogre::Vector3(coordinate(random), 0, coordinate(random)),
                                radii[i % 5], i % 2 ? ZombieType : 16));
    auto origin = [](GameObject* object) {
        return object->getAttribute<btPairCachingGhostObject*>(AttrPhysicsGhostObject)
            ->getWorldTransform()
            .getOrigin();
    };
    for (int round = 0; round < 3; ++round) {
        scene.frame();
        for (GameObject* observer : crowd) {
            // The other ghosts within the observer's radius, nearest first.
            std::multimap<float, GameObject*> expected[2];
            for (GameObject* other : crowd) {
                const float distance = origin(observer).distance(origin(other));
                if (distance > 0.0f && distance <= observer->getAttribute<float>(AttrQueryRadius))
                    expected[other->getAttribute<int>(AttrObjectType) == ZombieType].emplace(distance, other);
            }
            for (int type : {16, ZombieType}) {
                std::vector<GameObject*> byDistance;
                for (const auto& entry : expected[type == ZombieType])
                    byDistance.push_back(entry.second);
                EXPECT_EQ(nearest(observer, type), byDistance)
                    << "round " << round << ", observer " << observer->getID() << ", type " << type;
            }
        }
        for (GameObject* object : crowd)
            object->setAttribute(AttrPosition,
                                 object->getAttribute<Ogre::Vector3>(AttrPosition) +
                                     Ogre::Vector3(step(random), 0, step(random)),
                                 true);
        // Some leave the crowd and others join it: the lists that named the
        // leavers are filled anew, and newcomers' lists start empty.
        for (int gone = 0; gone < 4; ++gone) {
            const std::size_t at = std::size_t(random() % crowd.size());
            ObjectManager::getSingleton().deleteObject(crowd[at]->getID(), false);
            crowd.erase(crowd.begin() + std::ptrdiff_t(at));
        }
        for (int i = 0; i < 5; ++i)
            crowd.push_back(watcher(scene, Ogre::Vector3(coordinate(random), 0, coordinate(random)),
                                    radii[(round + i) % 5], i % 2 ? ZombieType : 16));
    }
}

// The distance list against a map keyed by distance, as it reads to the
// steering and the blows: sorted, the first object given keeps a distance,
// and erasing while walking it leaves the others in order.
TEST(NearestObjects, TheDistanceListReadsAsAMapByDistance)
{
    auto* a = reinterpret_cast<GameObject*>(0x10);
    auto* b = reinterpret_cast<GameObject*>(0x20);
    auto* c = reinterpret_cast<GameObject*>(0x30);
    auto* d = reinterpret_cast<GameObject*>(0x40);
    using Entries = std::vector<std::pair<float, GameObject*>>;
    const struct
    {
        const char* name;
        Entries given;
        GameObject* erased; // every entry of this object goes while walking
    } cases[] = {
        {"empty", {}, nullptr},
        {"ascending", {{1.0f, a}, {2.0f, b}, {3.0f, c}}, b},
        {"descending", {{3.0f, a}, {2.0f, b}, {1.0f, c}}, c},
        {"ties keep the first", {{2.0f, a}, {2.0f, b}, {1.0f, c}, {1.0f, d}, {2.0f, c}}, a},
        {"a tie in front", {{0.5f, d}, {0.5f, a}, {4.0f, b}, {0.25f, c}}, d},
        {"all erased", {{1.0f, a}, {1.5f, a}, {0.5f, a}}, a},
    };
    for (const auto& test : cases) {
        NearestObjectsByDistance list;
        std::map<float, GameObject*> expected;
        for (const auto& [distance, object] : test.given) {
            const bool added = list.emplace(distance, object).second;
            EXPECT_EQ(added, expected.emplace(distance, object).second) << test.name;
        }
        EXPECT_EQ(Entries(list.begin(), list.end()), Entries(expected.begin(), expected.end())) << test.name;
        for (auto it = list.begin(); it != list.end();)
            it = it->second == test.erased ? list.erase(it) : std::next(it);
        for (auto it = expected.begin(); it != expected.end();)
            it = it->second == test.erased ? expected.erase(it) : std::next(it);
        EXPECT_EQ(Entries(list.begin(), list.end()), Entries(expected.begin(), expected.end())) << test.name;
        EXPECT_EQ(list.size(), expected.size()) << test.name;
        // Emptied, it is filled again from the nearest entry on.
        list.clear();
        EXPECT_TRUE(list.empty()) << test.name;
        for (const auto& [distance, object] : expected)
            list.appendFarthest(distance, object);
        EXPECT_EQ(Entries(list.begin(), list.end()), Entries(expected.begin(), expected.end())) << test.name;
    }
}

TEST(QueryGrid, FarOffAndNonFiniteOriginsAreHandled)
{
    PhysicsQueryGrid grid;
    auto* near = reinterpret_cast<GameObject*>(0x10);
    auto* far = reinterpret_cast<GameObject*>(0x20);
    auto* lost = reinterpret_cast<GameObject*>(0x30);
    const float huge = 4.0e12f;
    grid.reset(2.0f);
    grid.add(btVector3(huge, 0, -huge), near, 1);
    grid.add(btVector3(huge, 0, -huge + 1.0e7f), far, 2);
    grid.add(btVector3(std::nanf(""), 0, 0), lost, 3);
    grid.build();
    std::vector<GameObject*> seen;
    auto collect = [&](GameObject* object, int, float) { seen.push_back(object); };
    // Columns out there are clamped together; the distances still decide.
    grid.forEachWithin(btVector3(huge, 0, -huge), 2.0f, collect);
    EXPECT_EQ(seen, std::vector<GameObject*>{near});
    seen.clear();
    grid.forEachWithin(btVector3(0, 0, 0), 2.0f, collect);
    grid.forEachWithin(btVector3(std::nanf(""), 0, 0), 2.0f, collect);
    EXPECT_TRUE(seen.empty());
}

TEST(QueryGrid, ARadiusWiderThanTheColumnsStillFindsEveryGhostOnce)
{
    PhysicsQueryGrid grid;
    std::vector<GameObject*> objects;
    grid.reset(1.0f);
    for (int i = 0; i < 6; ++i) {
        objects.push_back(reinterpret_cast<GameObject*>(std::uintptr_t(16 * (i + 1))));
        grid.add(btVector3(float(i * 7 - 20), 0, float(20 - i * 9)), objects.back(), i);
    }
    grid.build();
    for (float radius : {60.0f, std::numeric_limits<float>::infinity()}) {
        std::multiset<GameObject*> seen;
        grid.forEachWithin(btVector3(0, 0, 0), radius, [&](GameObject* object, int tag, float) {
            EXPECT_EQ(object, objects[tag]); // each ghost keeps its own tag
            seen.insert(object);
        });
        EXPECT_EQ(seen, std::multiset<GameObject*>(objects.begin(), objects.end())) << radius;
    }
}

// One rebuild of an observer in a memory: the (slot, id) pairs met, and
// which of them it calls newcomers.
std::vector<bool> rebuild(NeighbourMemory& memory, int observer, const std::vector<std::pair<int, int>>& met)
{
    std::vector<bool> arrived;
    memory.begin(observer);
    for (const auto& [slot, id] : met)
        arrived.push_back(memory.meet(slot, id));
    memory.end(observer);
    return arrived;
}

TEST(NeighbourMemory, EachObserverRemembersOnlyItsOwnLastRebuild)
{
    NeighbourMemory memory;
    const int a = memory.slotOf(10), b = memory.slotOf(11), c = memory.slotOf(12), d = memory.slotOf(13);
    EXPECT_EQ(memory.slotOf(11), b);
    EXPECT_EQ((std::set<int>{a, b, c, d}).size(), 4u);

    EXPECT_EQ(rebuild(memory, a, {{b, 11}, {c, 12}}), (std::vector<bool>{true, true}));
    // What a found is no help to d.
    EXPECT_EQ(rebuild(memory, d, {{c, 12}}), (std::vector<bool>{true}));
    EXPECT_EQ(rebuild(memory, a, {{c, 12}, {d, 13}, {b, 11}}), (std::vector<bool>{false, true, false}));
    // b was out of range for one rebuild: back, it is a newcomer again.
    EXPECT_EQ(rebuild(memory, a, {{c, 12}, {d, 13}}), (std::vector<bool>{false, false}));
    EXPECT_EQ(rebuild(memory, a, {{b, 11}, {d, 13}}), (std::vector<bool>{true, false}));
    // A rebuild that finds nobody forgets everyone.
    EXPECT_TRUE(rebuild(memory, a, {}).empty());
    EXPECT_EQ(rebuild(memory, a, {{d, 13}}), (std::vector<bool>{true}));
}

TEST(NeighbourMemory, ASlotHandedOnIsNotTakenForItsFormerHolder)
{
    NeighbourMemory memory;
    const int observer = memory.slotOf(1), gone = memory.slotOf(2);
    EXPECT_EQ(rebuild(memory, observer, {{gone, 2}}), (std::vector<bool>{true}));
    memory.forget(2);
    memory.forget(2); // twice changes nothing
    const int next = memory.slotOf(3);
    EXPECT_EQ(next, gone); // the slot is reused...
    // ...but the object in it is a newcomer to the observer.
    EXPECT_EQ(rebuild(memory, observer, {{next, 3}}), (std::vector<bool>{true}));
    EXPECT_EQ(rebuild(memory, observer, {{next, 3}}), (std::vector<bool>{false}));

    // A forgotten observer starts afresh in its reused slot.
    memory.forget(1);
    const int again = memory.slotOf(4);
    EXPECT_EQ(again, observer);
    EXPECT_EQ(rebuild(memory, again, {{next, 3}}), (std::vector<bool>{true}));
}
