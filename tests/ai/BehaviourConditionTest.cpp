/*
 * Tests the condition classes that nodes check against an object. Duration reads a clock lambda
 * that the test advances, and keeps one period per object ID. The hero and beacon conditions use
 * the hero made by makeHero and whatever beacon the fixture's lookup returns. The line-of-sight
 * conditions query the path manager's graph, built here as one wall, and also write
 * AttrHasLOSToHero, AttrHasLOSToBeacon and AttrRecalculatePath on the object. AnimationEnd asks a
 * BlendManager, or a probe put in its place, whether a named state has finished.
 */
#include "ai/AnimationEnd.h"
#include "ai/BeaconActive.h"
#include "ai/BeaconCloserThanHero.h"
#include "ai/Duration.h"
#include "ai/HeroAlive.h"
#include "ai/HeroCloserThanBeacon.h"
#include "ai/HeroDead.h"
#include "ai/Immediate.h"
#include "ai/LOStoBeacon.h"
#include "ai/LOStoHero.h"
#include "ai/NoBeaconActive.h"
#include "ai/NoLOStoBeacon.h"
#include "ai/NoLOStoHero.h"
#include "animation/BlendManager.h"
#include "tests/ai/BehaviourFixtures.h"
#include "tests/animation/AnimatedEntity.h"
#include "tests/graphics/FrameEvents.h"

#include <OgreException.h>

#include <limits>
#include <memory>

using namespace Wyrmhollow;

namespace {

using ConditionTest = Testing::BehaviourWorld;

TEST_F(ConditionTest, DurationRunsAPeriodPerObject)
{
    unsigned int now = 1000;
    // The clock is read through the lambda, so changing now moves time for every later check.
    Duration duration(3000, [&now] { return now; });
    GameObject* first = objectAt(Ogre::Vector3::ZERO);
    GameObject* second = objectAt(Ogre::Vector3::ZERO);

    // An object's first check only starts its period and returns false; the check fires once now
    // minus that start reaches 3000.
    EXPECT_FALSE(duration.check(first)); // first's period starts at 1000
    now = 2000;
    EXPECT_FALSE(duration.check(second)); // second's at 2000
    now = 3999;
    EXPECT_FALSE(duration.check(first));
    now = 4000;
    EXPECT_TRUE(duration.check(first));
    EXPECT_FALSE(duration.check(second));
    // Firing ends the object's period, so its next check starts a new one.
    EXPECT_FALSE(duration.isRunningFor(first->getID())); // fired: a new period next time
    now = 5000;
    EXPECT_TRUE(duration.check(second));
    EXPECT_FALSE(duration.check(first)); // first's second period starts at 5000
}

TEST_F(ConditionTest, DurationCountsAcrossTheClockWrappingAround)
{
    // The period starts 500 below the unsigned maximum. At now = 400 the elapsed time is 500 + 1 +
    // 400 = 901 ms, and at 499 it is exactly 1000, so the count has to carry across the wrap.
    unsigned int now = std::numeric_limits<unsigned int>::max() - 500;
    Duration duration(1000, [&now] { return now; });
    GameObject* object = objectAt(Ogre::Vector3::ZERO);
    EXPECT_FALSE(duration.check(object));
    now = 400; // 901 ms later
    EXPECT_FALSE(duration.check(object));
    now = 499; // 1000 ms later
    EXPECT_TRUE(duration.check(object));

    // A zero duration fires on its first check and leaves no period running.
    Duration zero(0, [&now] { return now; });
    EXPECT_TRUE(zero.check(object));
    EXPECT_FALSE(zero.isRunningFor(object->getID()));
}

TEST_F(ConditionTest, AReusedIdStartsAFreshDuration)
{
    unsigned int now = 0;
    Duration duration(3000, [&now] { return now; });
    GameObject* object = objectAt(Ogre::Vector3::ZERO);
    ObjectManager::getSingleton().registerToComponents(object, {"Behaviour"});
    EXPECT_FALSE(duration.check(object));
    const int id = object->getID();

    ObjectManager::getSingleton().deleteAllObjects(); // ids start again at 0
    // Deleting all objects has to drop the period kept for that ID. If it were kept, the new
    // object with the same ID would see 5000 − 0 ≥ 3000 and fire at once instead of starting
    // fresh.
    EXPECT_FALSE(duration.isRunningFor(id));
    now = 5000;
    GameObject* reused = objectAt(Ogre::Vector3::ZERO);
    ASSERT_EQ(reused->getID(), id);
    EXPECT_FALSE(duration.check(reused));
}

TEST_F(ConditionTest, HeroAndBeaconKinds)
{
    // The hero stands 4 units from the object, so a beacon 3 away is closer and one 5 away is
    // farther. One 4 away ties, and then neither distance condition holds.
    GameObject* hero = makeHero({0, 0, 4}, 10);
    GameObject* object = objectAt({0, 0, 0});
    GameObject* beacon = objectAt({3, 0, 0});
    struct Case
    {
        int hitPoints;
        bool beaconSelected;
        Ogre::Vector3 beaconAt;
        bool beaconCloser;
        bool heroCloser;
    };
    const Case cases[] = {
        {10, true, {3, 0, 0}, true, false},
        {10, true, {5, 0, 0}, false, true},
        {10, true, {4, 0, 0}, false, false}, // equal distances
        {0, true, {3, 0, 0}, false, false},  // dead hero
        {10, false, {3, 0, 0}, false, false}, // no beacon
    };
    for (const Case& c : cases)
    {
        hero->setAttribute(AttrHitPoints, c.hitPoints, false);
        beacon->setAttribute(AttrPosition, c.beaconAt, false);
        // beaconId_ drives the fixture's beacon lookup, and -1 means no beacon is selected.
        beaconId_ = c.beaconSelected ? beacon->getID() : -1;
        EXPECT_EQ(BeaconCloserThanHero().check(object), c.beaconCloser) << c.beaconAt << c.hitPoints;
        EXPECT_EQ(HeroCloserThanBeacon().check(object), c.heroCloser) << c.beaconAt << c.hitPoints;
        // Alive means more than 0 hit points and dead means fewer than 1, so 0 counts as dead.
        EXPECT_EQ(HeroAlive().check(object), c.hitPoints > 0);
        EXPECT_EQ(HeroDead().check(object), c.hitPoints < 1);
        EXPECT_EQ(BeaconActive().check(object), c.beaconSelected);
        EXPECT_EQ(NoBeaconActive().check(object), !c.beaconSelected);
    }

    // The hero and the beacon deleted: nothing holds that needs them.
    beaconId_ = beacon->getID();
    ObjectManager::getSingleton().destroyObject(hero->getID());
    ObjectManager::getSingleton().destroyObject(beacon->getID());
    // With the hero gone, HeroAlive and HeroDead are both false rather than one being the negation
    // of the other, while Immediate holds regardless.
    EXPECT_FALSE(HeroAlive().check(object));
    EXPECT_FALSE(HeroDead().check(object));
    EXPECT_FALSE(BeaconActive().check(object));
    EXPECT_FALSE(BeaconCloserThanHero().check(object));
    EXPECT_TRUE(Immediate().check(object));
}

TEST_F(ConditionTest, LosingSightOfTheHeroAsksForANewPathOnlyOnce)
{
    // The wall stands at x = 5, so from the object at the origin the hero is hidden at (10,0,0)
    // and visible at (0,0,8).
    wallAtX(5.0f);
    GameObject* hero = makeHero({0, 0, 8}, 10);
    GameObject* object = objectAt({0, 0, 0});
    NoLOStoHero noSight;
    LOStoHero sight;

    // Never had sight remembered: no request.
    hero->setAttribute(AttrPosition, Ogre::Vector3(10, 0, 0), false);
    EXPECT_TRUE(noSight.check(object));
    // A path request is made only when remembered sight is lost; this check still records false in
    // AttrHasLOSToHero.
    EXPECT_FALSE(object->attributeExists(AttrRecalculatePath));
    EXPECT_FALSE(object->getAttribute<bool>(AttrHasLOSToHero));

    hero->setAttribute(AttrPosition, Ogre::Vector3(0, 0, 8), false);
    EXPECT_TRUE(sight.check(object));
    EXPECT_FALSE(noSight.check(object));
    EXPECT_TRUE(object->getAttribute<bool>(AttrHasLOSToHero));

    hero->setAttribute(AttrPosition, Ogre::Vector3(10, 0, 0), false); // behind the wall
    EXPECT_TRUE(noSight.check(object));
    // The change from sight to no sight raises AttrRecalculatePath, and the test clears it to show
    // that the next check does not raise it again.
    EXPECT_TRUE(object->getAttribute<bool>(AttrRecalculatePath));
    object->setAttribute(AttrRecalculatePath, false, false);
    EXPECT_TRUE(noSight.check(object)); // still lost: no second request
    EXPECT_FALSE(object->getAttribute<bool>(AttrRecalculatePath));
    EXPECT_FALSE(sight.check(object));

    // The hero deleted: both false, nothing read from a missing object.
    ObjectManager::getSingleton().destroyObject(hero->getID());
    EXPECT_FALSE(sight.check(object));
    EXPECT_FALSE(noSight.check(object));
}

TEST_F(ConditionTest, SightFollowsAPathManagerMadeAnewAfterARestart)
{
    wallAtX(5.0f);
    makeHero({10, 0, 0}, 10);
    GameObject* object = objectAt({0, 0, 0});
    LOStoHero sight;
    EXPECT_FALSE(sight.check(object));
    // Destroying the singleton and getting it again gives a graph without the wall. Sight now
    // holds, so the condition reads the current path manager on each check.
    PathManager::destroySingleton();
    PathManager::getSingleton().setUsePathManager(true); // a new, empty graph: no walls
    EXPECT_TRUE(sight.check(object));
}

TEST_F(ConditionTest, BeaconSightNeedsASelectedBeacon)
{
    wallAtX(5.0f);
    makeHero({0, 0, 8}, 10);
    GameObject* object = objectAt({0, 0, 0});
    GameObject* beacon = objectAt({10, 0, 0});
    // With no beacon selected, both beacon sight conditions are false and neither writes
    // AttrHasLOSToBeacon.
    EXPECT_FALSE(LOStoBeacon().check(object));
    EXPECT_FALSE(NoLOStoBeacon().check(object));
    EXPECT_FALSE(object->attributeExists(AttrHasLOSToBeacon));

    beaconId_ = beacon->getID();
    // Presetting remembered sight makes the hidden beacon at (10,0,0) count as lost sight, which
    // requests a new path.
    object->setAttribute(AttrHasLOSToBeacon, true, false);
    EXPECT_TRUE(NoLOStoBeacon().check(object));
    EXPECT_TRUE(object->getAttribute<bool>(AttrRecalculatePath));
    // At (0,0,-3) the beacon is on the object's side of the wall.
    beacon->setAttribute(AttrPosition, Ogre::Vector3(0, 0, -3), false);
    EXPECT_TRUE(LOStoBeacon().check(object));
    EXPECT_TRUE(object->getAttribute<bool>(AttrHasLOSToBeacon));
}

TEST_F(ConditionTest, AnimationEndIsTrueOnceTheActiveStateHasEnded)
{
    Ogre::Entity* entity =
        Testing::createAnimatedEntity(ogre_.sceneManager(), "Body", {{"Die", 1.0f}, {"Walk", 2.0f}});
    ActorDefinition actor;
    actor.states.push_back(Testing::stateDefinition("Walk", "Locomotion", "Walk"));
    actor.states.push_back(Testing::stateDefinition("Die", "Exclusive", "Die"));
    actor.states.back().loop = false;
    actor.states.back().removeWhenFinished = false;
    BlendManager blend(entity, &actor);
    GameObject* object = objectAt(Ogre::Vector3::ZERO);
    object->setAttribute(AttrAnimationBlendManager, &blend, false);

    AnimationEnd die("Die");
    AnimationEnd walk("Walk");
    EXPECT_FALSE(die.check(object)); // not active
    blend.setAnimationState("Die");
    blend.update(Testing::frameOf(0.5f));
    EXPECT_FALSE(die.check(object));
    // 0.5 + 0.6 = 1.1 passes Die's length of 1.0, so the state has ended.
    blend.update(Testing::frameOf(0.6f));
    EXPECT_TRUE(die.check(object));
    EXPECT_FALSE(walk.check(object));
}

TEST_F(ConditionTest, AnimationEndAsksTheBlendManager)
{
    GameObject* object = objectAt(Ogre::Vector3::ZERO);
    AnimationEnd attack("Attack");
    // With no AttrAnimationBlendManager attribute at all, the check throws.
    EXPECT_EQ(Testing::ogreFailureOf([&] { attack.check(object); }), "AnimationEnd: Blend manager not found!");

    // Once the attribute exists, the check goes on to the probe set below, which gives the answer
    // here.
    object->setAttribute(AttrAnimationBlendManager, static_cast<void*>(nullptr), false);
    std::string asked;
    AnimationEnd::StateEnd answer = AnimationEnd::StateEnd::NoActiveNode;
    AnimationEnd::setProbe([&](GameObject*, const std::string& state) {
        asked = state;
        return answer;
    });
    EXPECT_FALSE(attack.check(object));
    EXPECT_EQ(asked, "Attack");
    answer = AnimationEnd::StateEnd::Running;
    EXPECT_FALSE(attack.check(object));
    // Only Ended makes the condition true; NoActiveNode and Running both give false.
    answer = AnimationEnd::StateEnd::Ended;
    EXPECT_TRUE(attack.check(object));
}

} // namespace
