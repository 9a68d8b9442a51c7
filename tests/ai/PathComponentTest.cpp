/*
 * Drives PathComponent through a headless Ogre with a two-node graph and checks when each
 * registered object's PathContainer is refilled. Registering an object with "Path" gives it a
 * container under AttrPathContainer. Each runUpdate counts the container's timer down by the frame
 * time and queries a path when the timer runs out or AttrRecalculatePath is set. The path ends at
 * AttrPathTarget when that is set, and otherwise at the object with id 0, which is followed only
 * while it exists and is itself registered. A container is also checked on its own for its
 * starting timer and for the errors its accessors throw.
 */
#include "ai/PathComponent.h"
#include "ai/PathContainer.h"
#include "ai/PathManager.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/NotificationService.h"
#include "core/ObjectManager.h"
#include "tests/ai/GraphFixtures.h"
#include "tests/support/HeadlessOgre.h"

#include <OgreFrameListener.h>
#include <gtest/gtest.h>

using namespace Wyrmhollow;

namespace {

// Only the frame time matters to these tests; the rest of the event is zeroed.
Ogre::FrameEvent frame(float seconds)
{
    Ogre::FrameEvent event{};
    event.timeSinceLastFrame = seconds;
    return event;
}

class PathComponentTest : public ::testing::Test
{
protected:
    // Sets up the component manager and a graph of two nodes joined by a passable link. The
    // destructor destroys every singleton used here, so each test starts with fresh managers.
    PathComponentTest()
    {
        component_ = new PathComponent();
        ComponentManager::createSingleton({component_});
        PathManager& manager = PathManager::getSingleton();
        manager.setUsePathManager(true);
        Testing::fillGraph(manager.getGraph(), {{0, 0}, {10, 0}}, {{0, 1, true}});
    }

    // ogre_ is a member, so it is destroyed after this body runs, and the singletons go while Ogre
    // is still up.
    ~PathComponentTest() override
    {
        ObjectManager::destroySingleton();
        ComponentManager::destroySingleton();
        NotificationService::destroySingleton();
        PathManager::destroySingleton();
    }

    // Registering with "Path" is what gives the object a PathContainer, so every walker can be
    // read with containerOf.
    GameObject* walker(const Ogre::Vector3& position)
    {
        GameObject* object = ObjectManager::getSingleton().createObject();
        object->setAttribute(AttrPosition, position, false);
        ObjectManager::getSingleton().registerToComponents(object, {"Path"});
        return object;
    }

    static PathContainer* containerOf(GameObject* object)
    {
        return object->getAttribute<PathContainer*>(AttrPathContainer);
    }

    Testing::HeadlessOgre ogre_;
    PathComponent* component_;
};

TEST_F(PathComponentTest, FreshContainerIsEmptyWithARandomisedTimer)
{
    PathContainer container(nullptr);
    EXPECT_EQ(pathOptimisationMode, 2);
    EXPECT_FALSE(container.hasWayPoints());
    EXPECT_GE(container.recalculationTimer_, 7000);
    EXPECT_LE(container.recalculationTimer_, 13000);
    try {
        container.getNextWayPoint();
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "PathContainer::getNextWayPoint() called when path_.size() == 0");
    }
    container.path_ = {Ogre::Vector3(1, 0, 0), Ogre::Vector3(2, 0, 0)};
    for (int index : {-1, 2}) {
        try {
            container.getWayPointAt(index);
            FAIL() << index;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "PathContainer::getWayPointAt(int), invalid index");
        }
    }
    EXPECT_EQ(container.getWayPointAt(1), Ogre::Vector3(2, 0, 0));
    // With two waypoints only the first removal reports success; every later call reports false.
    EXPECT_TRUE(container.removeNextWayPoint());
    EXPECT_FALSE(container.removeNextWayPoint());
    EXPECT_FALSE(container.removeNextWayPoint());
}

TEST_F(PathComponentTest, TimerCarriesFractionsOfAMillisecond)
{
    PathContainer container(nullptr);
    container.recalculationTimer_ = 10000;
    // The first 16.6 ms takes 16 off and carries 0.6. The next 16.6 plus 0.6 makes 17.2, so 17
    // comes off and the timer reads 9967.
    EXPECT_FALSE(container.countDown(0.0166));
    EXPECT_EQ(container.recalculationTimer_, 9984);
    EXPECT_FALSE(container.countDown(0.0166));
    EXPECT_EQ(container.recalculationTimer_, 9967);

    // Frames under a millisecond still count down.
    container.recalculationTimer_ = 2;
    int frames = 0;
    // At 0.4 ms a frame the carry adds up to a whole millisecond every few frames, so a timer of 2
    // runs out and resets. The cap of 100 frames keeps a stuck timer from looping forever.
    while (!container.countDown(0.0004) && frames < 100)
        ++frames;
    EXPECT_LT(frames, 100);
    EXPECT_GE(container.recalculationTimer_, 7000);
}

TEST_F(PathComponentTest, RecalculationFlagTriggersExactlyOneQuery)
{
    GameObject* hero = walker(Ogre::Vector3(10, 0, 1));
    GameObject* enemy = walker(Ogre::Vector3(0, 0, 1));
    ASSERT_EQ(hero->getID(), 0);
    enemy->setAttribute(AttrRecalculatePath, true, false);
    PathContainer* container = containerOf(enemy);
    // Kept to show that a query made because of the flag leaves the timer untouched.
    const int timer = container->recalculationTimer_;

    component_->runUpdate(frame(0));
    ASSERT_TRUE(container->hasWayPoints());
    EXPECT_EQ(container->path_.back(), Ogre::Vector3(10, 0, 1));
    EXPECT_FALSE(enemy->getAttribute<bool>(AttrRecalculatePath));
    EXPECT_EQ(container->recalculationTimer_, timer);

    container->path_.clear();
    // With the flag cleared and the timer far from zero, this update makes no query, so the
    // cleared path stays empty.
    component_->runUpdate(frame(0));
    EXPECT_FALSE(container->hasWayPoints());
}

TEST_F(PathComponentTest, TimerExpiryQueriesTowardsTheTargetOrTheHero)
{
    GameObject* hero = walker(Ogre::Vector3(10, 0, 1));
    GameObject* enemy = walker(Ogre::Vector3(0, 0, 1));
    GameObject* follower = walker(Ogre::Vector3(0, 0, -1));
    GameObject* beacon = ObjectManager::getSingleton().createObject();
    beacon->setAttribute(AttrPosition, Ogre::Vector3(5, 0, -1), false);
    // The beacon is not registered with "Path"; only its position is used, as the follower's
    // target.
    follower->setAttribute(AttrPathTarget, beacon, false);
    for (GameObject* object : {hero, enemy, follower})
        containerOf(object)->recalculationTimer_ = 62;

    component_->runUpdate(frame(0.0625f)); // the timers reach 0: not yet
    EXPECT_FALSE(containerOf(enemy)->hasWayPoints());
    component_->runUpdate(frame(0.0625f));
    ASSERT_TRUE(containerOf(enemy)->hasWayPoints());
    EXPECT_EQ(containerOf(enemy)->path_.back(), Ogre::Vector3(10, 0, 1));
    ASSERT_TRUE(containerOf(follower)->hasWayPoints());
    EXPECT_EQ(containerOf(follower)->path_.back(), Ogre::Vector3(5, 0, -1));
    EXPECT_GE(containerOf(enemy)->recalculationTimer_, 7000);
}

TEST_F(PathComponentTest, NoHeroLeavesThePathAloneAndALeavingHeroIsForgotten)
{
    GameObject* hero = walker(Ogre::Vector3(10, 0, 1));
    GameObject* enemy = walker(Ogre::Vector3(0, 0, 1));
    enemy->setAttribute(AttrRecalculatePath, true, false);
    component_->runUpdate(frame(0)); // caches the hero

    // The hero cached by the first update is destroyed, so the next update must find no hero
    // instead of using the cached one.
    ObjectManager::getSingleton().destroyObject(hero->getID());
    enemy->setAttribute(AttrRecalculatePath, true, false);
    containerOf(enemy)->path_.clear();
    component_->runUpdate(frame(0)); // would read the freed hero
    EXPECT_FALSE(containerOf(enemy)->hasWayPoints());
    // The request stays pending, because the flag is not cleared when no path could be made.
    EXPECT_TRUE(enemy->getAttribute<bool>(AttrRecalculatePath));

    // Setting the target to null explicitly still gives no path while the hero is gone.
    enemy->setAttribute(AttrPathTarget, static_cast<GameObject*>(nullptr), false);
    component_->runUpdate(frame(0));
    EXPECT_FALSE(containerOf(enemy)->hasWayPoints());
}

TEST_F(PathComponentTest, OnlyAHeroRegisteredWithTheComponentIsFollowed)
{
    GameObject* hero = ObjectManager::getSingleton().createObject(); // id 0, not registered
    ASSERT_EQ(hero->getID(), 0);
    hero->setAttribute(AttrPosition, Ogre::Vector3(10, 0, 1), false);
    GameObject* enemy = walker(Ogre::Vector3(0, 0, 1));
    enemy->setAttribute(AttrRecalculatePath, true, false);
    component_->runUpdate(frame(0));
    EXPECT_FALSE(containerOf(enemy)->hasWayPoints());
    // With no registered hero the flag stays set, so the next update tries again once the hero is
    // registered.
    EXPECT_TRUE(enemy->getAttribute<bool>(AttrRecalculatePath));

    ObjectManager::getSingleton().registerToComponents(hero, {"Path"});
    component_->runUpdate(frame(0));
    ASSERT_TRUE(containerOf(enemy)->hasWayPoints());
    EXPECT_EQ(containerOf(enemy)->path_.back(), Ogre::Vector3(10, 0, 1));
    EXPECT_FALSE(enemy->getAttribute<bool>(AttrRecalculatePath));
}

TEST_F(PathComponentTest, UnregisteringRemovesTheContainerAttribute)
{
    GameObject* enemy = walker(Ogre::Vector3(0, 0, 1));
    ASSERT_TRUE(enemy->attributeExists(AttrPathContainer));
    ComponentManager::getSingleton().unregisterFromComponent(enemy, "Path");
    EXPECT_FALSE(enemy->attributeExists(AttrPathContainer));

    // A null container attribute already on the object is replaced when it registers, so made is a
    // new container.
    enemy->setAttribute(AttrPathContainer, static_cast<PathContainer*>(nullptr), false);
    ComponentManager::getSingleton().registerToComponent(enemy, "Path");
    PathContainer* made = containerOf(enemy);
    ASSERT_NE(made, nullptr);
    enemy->setAttribute(AttrPathContainer, static_cast<PathContainer*>(nullptr), false);
    try {
        component_->runUpdate(frame(0));
        ADD_FAILURE() << "a null container was used";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "cont == 0 in PathComponent::update");
    }
    // Restores the container so that the object holds it again when the fixture tears down.
    enemy->setAttribute(AttrPathContainer, made, false);
}

} // namespace
