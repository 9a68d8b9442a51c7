/*
 * Exercises SteeringEngine by giving test objects lists of raw SteerOrder pointers in
 * AttrSteeringOrders, running update or calling the engine's static force functions directly, and
 * reading back the steering vector and the other attributes the engine writes. The fixture records
 * each object made by steered, so that its destructor can delete that object's orders. Objects
 * made only with objectAt are not freed that way, so a test that hands them orders deletes the
 * orders itself. The seek cases fix the basic rule the other expectations build on: the offset is
 * cut to length 3, multiplied by the order's weight, summed over the orders, and then y is set to
 * 0.
 */
#include "ai/PathContainer.h"
#include "components/NearestObjectTable.h"
#include "world/ObjectTypes.h"
#include "ai/SteeringEngine.h"
#include "ai/SteeringOrderStore.h"
#include "tests/ai/BehaviourFixtures.h"

#include <cmath>
#include <limits>

using namespace Wyrmhollow;
using Engine = SteeringEngine;

namespace {

class SteeringTest : public Testing::BehaviourWorld
{
protected:
    // Places an object and stores the orders where the engine reads them. The id is remembered so
    // that the destructor frees these orders.
    GameObject* steered(const Ogre::Vector3& position, SteeringOrders orders)
    {
        GameObject* object = objectAt(position);
        object->setAttribute(AttrSteeringOrders, std::move(orders), false);
        owned_.push_back(object->getID());
        return object;
    }

    // Runs one full update, so all orders are combined, and returns what the engine stored as the
    // steering vector rather than any return value.
    Ogre::Vector3 steer(GameObject* object)
    {
        engine_.update(object);
        return object->getAttribute<Ogre::Vector3>(AttrSteeringVector);
    }

    // Looks each object up again by id and skips any that no longer exists. Deleting the stored
    // pointers here is what frees the orders, and a null entry in a list is deleted harmlessly.
    ~SteeringTest() override
    {
        for (int id : owned_)
            if (GameObject* object = ObjectManager::getSingleton().findObject(id))
                for (Engine::SteerOrder* order : object->getAttribute<SteeringOrders>(AttrSteeringOrders))
                    delete order;
    }

    Engine engine_;
    // Ids of the objects whose order lists this fixture deletes.
    std::vector<int> owned_;
};

TEST_F(SteeringTest, SeekIsCutToThreeThenWeightedAndKeptLevel)
{
    struct Case
    {
        Ogre::Vector3 target;
        float weight;
        Ogre::Vector3 expected;
    };
    // Worked numbers: (10,0,0) has length 10, so it is cut to (3,0,0), and times 2 gives (6,0,0).
    // (1,0,0) is shorter than 3 and is only doubled. For (0,30,4) the length is sqrt(916), about
    // 30.27, so the cut gives z = 12/sqrt(916), about 0.40. Clearing y first would instead have
    // left (0,0,4), cut to (0,0,3).
    const Case cases[] = {
        {{10, 0, 0}, 2.0f, {6, 0, 0}},   // beyond 3 units: full strength
        {{1, 0, 0}, 2.0f, {2, 0, 0}},    // inside: proportionally less
        {{0, 0, -2}, 0.5f, {0, 0, -1}},
        {{0, 30, 4}, 1.0f, {0, 0, 12.0f / std::sqrt(916.0f)}}, // the cut applies before y is cleared
    };
    for (const Case& c : cases)
    {
        // A fresh object for each case, so no earlier result can carry over.
        GameObject* object = steered(Ogre::Vector3::ZERO, {new Engine::SeekOrder(c.weight, c.target)});
        const Ogre::Vector3 result = steer(object);
        EXPECT_NEAR(result.x, c.expected.x, 1e-4f) << c.target;
        EXPECT_EQ(result.y, 0.0f);
        EXPECT_NEAR(result.z, c.expected.z, 1e-4f) << c.target;
    }
}

TEST_F(SteeringTest, OrdersAddUpAndOpposedOrdersCancel)
{
    // Seek and flee of equal weight at the same target cancel exactly, and the trailing null entry
    // adds nothing.
    GameObject* object = steered({1, 0, 1}, {new Engine::SeekOrder(1.0f, {9, 0, 1}),
                                             new Engine::FleeOrder(1.0f, {9, 0, 1}), nullptr});
    EXPECT_EQ(steer(object), Ogre::Vector3::ZERO);

    // 1 × (3,0,0) plus 0.5 × (0,0,3) gives (3,0,1.5).
    GameObject* mixed = steered(Ogre::Vector3::ZERO, {new Engine::SeekOrder(1.0f, {10, 0, 0}),
                                                      new Engine::SeekOrder(0.5f, {0, 0, 10})});
    EXPECT_EQ(steer(mixed), Ogre::Vector3(3, 0, 1.5f));
}

TEST_F(SteeringTest, EmptyListGivesZeroAndNoListKeepsTheOldVector)
{
    // An existing but empty list still overwrites the stored (5,0,5) with zero.
    GameObject* empty = steered(Ogre::Vector3::ZERO, {});
    empty->setAttribute(AttrSteeringVector, Ogre::Vector3(5, 0, 5), false);
    EXPECT_EQ(steer(empty), Ogre::Vector3::ZERO);

    // With no orders attribute at all, the update writes nothing, so the earlier vector survives.
    GameObject* none = objectAt(Ogre::Vector3::ZERO);
    none->setAttribute(AttrSteeringVector, Ogre::Vector3(5, 0, 5), false);
    EXPECT_EQ(steer(none), Ogre::Vector3(5, 0, 5));
}

TEST_F(SteeringTest, PursuitAndEvadeFollowTheTargetAndSkipAMissingOne)
{
    GameObject* target = objectAt({0, 0, 2});
    // Pursuit towards (0,0,2), already shorter than 3, gives (0,0,2). Evade with weight 0.25
    // subtracts (0,0,0.5). The orders for ids 999 and 998, which name no object, add nothing,
    // leaving (0,0,1.5).
    GameObject* object = steered(Ogre::Vector3::ZERO,
                                 {new Engine::PursuitOrder(1.0f, target->getID()),
                                  new Engine::EvadeOrder(0.25f, target->getID()),
                                  new Engine::PursuitOrder(1.0f, 999), // no such object
                                  new Engine::EvadeOrder(1.0f, 998)});
    EXPECT_EQ(steer(object), Ogre::Vector3(0, 0, 1.5f));
}

TEST_F(SteeringTest, StopWhenNearStopsOnlyStrictlyInsideTheRadius)
{
    GameObject* target = objectAt({0, 0, 2});
    struct Case
    {
        Ogre::Vector3 position;
        bool close;
    };
    // The target is at (0,0,2) and the radius is 2: distance 1.5 counts as close, exactly 2 does
    // not, and 5 does not.
    for (const Case& c : {Case{{0, 0, 0.5f}, true}, Case{{0, 0, 0}, false}, Case{{0, 0, -3}, false}})
    {
        GameObject* object = steered(c.position, {new Engine::StopWhenNearOrder(2.0f, target->getID())});
        object->setAttribute(AttrTargetSpeed, 2, false);
        // In every case here the order adds no force. It only sets the close flag and, when close,
        // sets the target speed to 0.
        EXPECT_EQ(steer(object), Ogre::Vector3::ZERO);
        EXPECT_EQ(object->getAttribute<bool>(AttrCloseToTarget), c.close) << c.position;
        EXPECT_EQ(object->getAttribute<int>(AttrTargetSpeed), c.close ? 0 : 2) << c.position;
    }
    // With the target missing, nothing is recomputed, so a close flag left at true stays true.
    GameObject* lost = steered(Ogre::Vector3::ZERO, {new Engine::StopWhenNearOrder(2.0f, 999)});
    lost->setAttribute(AttrCloseToTarget, true, false);
    EXPECT_EQ(steer(lost), Ogre::Vector3::ZERO);
    EXPECT_TRUE(lost->getAttribute<bool>(AttrCloseToTarget));
}

TEST_F(SteeringTest, WanderKeepsLengthTwentyAndTurnsTenDegreesEachWay)
{
    Testing::FixedRandom random({0.9f, 0.9f, 0.1f}); // +1 +1 then below 0: +10, +10, -10
    Ogre::Math::SetRandomValueProvider(&random);
    GameObject* object = steered(Ogre::Vector3::ZERO, {new Engine::WanderOrder(1.0f)});
    object->setAttribute(AttrVelocity, Ogre::Vector3::ZERO, false);
    // The starting direction has length 0.5. The length check after the first update shows that it
    // is rescaled to 20 as well as turned.
    object->setAttribute(AttrWanderDirection, Ogre::Vector3(0.3f, 0, 0.4f), false);

    Ogre::Vector3 previous(0.3f, 0, 0.4f);
    for (float turn : {10.0f, 10.0f, -10.0f})
    {
        engine_.update(object);
        const Ogre::Vector3 direction = object->getAttribute<Ogre::Vector3>(AttrWanderDirection);
        EXPECT_NEAR(direction.length(), 20.0f, 1e-3f);
        // atan2 of the cross product's y against the dot product gives the signed turn, in the xz
        // plane, between successive directions.
        const float signedAngle = Ogre::Math::RadiansToDegrees(
            std::atan2(previous.crossProduct(direction).y, previous.dotProduct(direction)));
        EXPECT_NEAR(signedAngle, turn, 1e-3f);
        previous = direction;
    }
    // Velocity (normalised, times 40) plus the direction, cut to length 3.
    object->setAttribute(AttrVelocity, Ogre::Vector3(0, 0, 7), false);
    // wander also turns the stored direction, so the direction is read after the call and
    // subtracted. What remains is (0,0,7) normalised times 40. Because it is compared with the
    // full (0,0,40), wander's own result is not cut to 3.
    const Ogre::Vector3 wandered = Engine::wander(object, Engine::WanderOrder(1.0f));
    const Ogre::Vector3 force = wandered - object->getAttribute<Ogre::Vector3>(AttrWanderDirection);
    EXPECT_NEAR(force.distance(Ogre::Vector3(0, 0, 40)), 0.0f, 1e-3f);
}

TEST_F(SteeringTest, SeparationPushesFromTheNearestFourOtherZombiesOnly)
{
    GameObject* self = steered(Ogre::Vector3::ZERO, {new Engine::SeparationOrder(1.0f)});
    NearestObjectsByDistance zombies;
    NearestObjectsByDistance heroes;
    // The owner sits in the zombie table at distance 0 and must not push itself.
    zombies[0.0f] = self;
    float distance = 1.0f;
    // Six zombies on +x at distances 1 to 6, so that only the nearest four may count.
    for (int i = 0; i < 6; ++i, distance += 1.0f)
        zombies[distance] = objectAt({distance, 0, 0});
    // A hero nearer than any zombie checks that objects of other types are ignored.
    heroes[0.5f] = objectAt({0, 0, 0.5f});
    NearestObjectTable nearest{{OBJECT_ZOMBIE, &zombies}, {OBJECT_HERO, &heroes}};
    self->setAttribute(AttrNearestGameObjects, &nearest, false);

    // 1/1 + 1/2 + 1/3 + 1/4 pushing towards -x; the ones at 5 and 6 and the
    // hero do not count.
    const Ogre::Vector3 push = Engine::separation(self, Engine::SeparationOrder(1.0f));
    // Each neighbour at distance d pushes 1/d away from itself; the sum is about 2.083 towards -x.
    EXPECT_NEAR(push.x, -(1.0f + 0.5f + 1.0f / 3 + 0.25f), 1e-5f);
    EXPECT_EQ(push.z, 0.0f);

    // A table with no zombie entry at all yields zero.
    NearestObjectTable onlyHeroes{{OBJECT_HERO, &heroes}};
    self->setAttribute(AttrNearestGameObjects, &onlyHeroes, false);
    EXPECT_EQ(Engine::separation(self, Engine::SeparationOrder(1.0f)), Ogre::Vector3::ZERO);
}

TEST_F(SteeringTest, NoDivisionByZeroReachesTheSteeringVector)
{
    // A zombie on the very same spot and an obstacle hit at distance 0.
    GameObject* self = steered(Ogre::Vector3::ZERO, {new Engine::SeparationOrder(1.0f),
                                                     new Engine::AvoidObstaclesOrder(1.0f),
                                                     new Engine::SeekOrder(1.0f, {0, 0, 1})});
    NearestObjectsByDistance zombies{{0.0f, objectAt(Ogre::Vector3::ZERO)}};
    NearestObjectTable nearest{{OBJECT_ZOMBIE, &zombies}};
    AvoidBeamTable hits{{0.0f, Ogre::Vector3(1, 0, 0)}};
    self->setAttribute(AttrNearestGameObjects, &nearest, false);
    self->setAttribute(AttrAvoidBeamHits, &hits, false);
    self->setAttribute(AttrVelocity, Ogre::Vector3(0, 0, 1), false);

    const Ogre::Vector3 result = steer(self);
    EXPECT_TRUE(std::isfinite(result.x) && std::isfinite(result.z)) << result;
    // The zero-distance zombie and obstacle hit add nothing, so the result is exactly the seek
    // towards (0,0,1).
    EXPECT_EQ(result, Ogre::Vector3(0, 0, 1));
}

TEST_F(SteeringTest, AvoidObstaclesTurnsAwayFromTheSideOfTheNearestHit)
{
    GameObject* object = objectAt(Ogre::Vector3::ZERO);
    object->setAttribute(AttrVelocity, Ogre::Vector3(0, 0, -1), false);
    struct Case
    {
        Ogre::Vector3 hit;
        float awayX; // sign of the sideways part of the result
    };
    // Moving along -z, a hit on the -x side turns the velocity towards +x.
    for (const Case& c : {Case{{-1, 0, -2}, 1.0f}, Case{{1, 0, -2}, -1.0f}})
    {
        // The hit at distance 2 is nearer than the one at 5 on the other side, and the nearer one
        // decides the turn.
        AvoidBeamTable hits{{2.0f, c.hit}, {5.0f, Ogre::Vector3(-c.hit.x, 0, -5)}};
        object->setAttribute(AttrAvoidBeamHits, &hits, false);
        const Ogre::Vector3 force = Engine::avoidObstacles(object, Engine::AvoidObstaclesOrder(1.0f));
        // 25 degrees off the velocity, scaled by 3 / k^2 = 0.75.
        EXPECT_NEAR(force.length(), 0.75f, 1e-5f);
        // 0.75 × sin 25° is about 0.317. The sign of x flips with the side of the hit, while z
        // stays forward, which is negative here.
        EXPECT_NEAR(force.x, c.awayX * 0.75f * std::sin(Ogre::Math::DegreesToRadians(25.0f)), 1e-5f);
        EXPECT_LT(force.z, 0.0f);
    }
    // An empty hit table gives no force.
    AvoidBeamTable none;
    object->setAttribute(AttrAvoidBeamHits, &none, false);
    EXPECT_EQ(Engine::avoidObstacles(object, Engine::AvoidObstaclesOrder(1.0f)), Ogre::Vector3::ZERO);
}

TEST_F(SteeringTest, FollowPathDropsReachedWaypointsWhileTheNextIsVisibleAndHoldsOtherwise)
{
    // The wall at x = 5 hides (10,0,0) from the origin, while the points on the z axis stay in
    // sight.
    wallAtX(5.0f);
    GameObject* object = objectAt(Ogre::Vector3::ZERO);
    // The container is bound to the object, and its waypoint list path_ is replaced directly
    // before each step.
    PathContainer path(object);
    object->setAttribute(AttrPathContainer, &path, false);

    // Empty path: nothing, and the last direction is left alone.
    EXPECT_EQ(Engine::followPath(object, Engine::FollowPathOrder(1.0f)), Ogre::Vector3::ZERO);
    EXPECT_FALSE(object->attributeExists(AttrPathLastDirection));

    // The first waypoint is reached and the second visible: heads for the second.
    path.path_ = {{0.5f, 0, 0}, {0, 0, 4}, {0, 0, 8}};
    // The first waypoint is 0.5 away and so reached, and (0,0,4) is in sight, so the first is
    // dropped. The raw offset (0,0,4) is returned and stored as the last direction, uncut even
    // though it is longer than 3.
    EXPECT_EQ(Engine::followPath(object, Engine::FollowPathOrder(1.0f)), Ogre::Vector3(0, 0, 4));
    EXPECT_EQ(path.size(), 2);
    EXPECT_EQ(object->getAttribute<Ogre::Vector3>(AttrPathLastDirection), Ogre::Vector3(0, 0, 4));

    // Reached, but the one after it is behind the wall: held, last heading kept.
    path.path_ = {{0.5f, 0, 0}, {10, 0, 0}};
    // (10,0,0) lies behind the wall, so the reached waypoint is kept, and the (0,0,4) stored by
    // the step before is returned.
    EXPECT_EQ(Engine::followPath(object, Engine::FollowPathOrder(1.0f)), Ogre::Vector3(0, 0, 4));
    EXPECT_EQ(path.size(), 2);

    // The last waypoint reached: dropped, nothing left to follow.
    path.path_ = {{0, 0, 0.5f}};
    EXPECT_EQ(Engine::followPath(object, Engine::FollowPathOrder(1.0f)), Ogre::Vector3::ZERO);
    EXPECT_FALSE(path.hasWayPoints());
}

// Whatever the attributes held before (the same vector, the same vector
// but for the sign of a zero, another vector, a value of another type), an
// update leaves exactly what the orders give.
TEST_F(SteeringTest, AnUpdateLeavesExactlyItsOwnResultsWhateverWasStoredBefore)
{
    GameObject* target = objectAt({0, 0, 1});
    struct Case
    {
        const char* name;
        void (*before)(GameObject*);
    };
    // Each case primes the three attributes differently before the same update.
    const Case cases[] = {
        {"the same", [](GameObject* o) {
             o->setAttribute(AttrSteeringVector, Ogre::Vector3(3, 0, 0), false);
             o->setAttribute(AttrTargetSpeed, 0, false);
             o->setAttribute(AttrCloseToTarget, true, false);
         }},
        {"negative zeros", [](GameObject* o) {
             // -0.0 compares equal to 0.0, which is why the sign bits are checked separately
             // below.
             o->setAttribute(AttrSteeringVector, Ogre::Vector3(3, -0.0f, -0.0f), false);
         }},
        {"others", [](GameObject* o) {
             o->setAttribute(AttrSteeringVector, Ogre::Vector3(1, 2, 3), false);
             o->setAttribute(AttrTargetSpeed, 2, false);
             o->setAttribute(AttrCloseToTarget, false, false);
         }},
        {"other types", [](GameObject* o) {
             // Values of the wrong types: an int as the vector, a float as the speed and an int as
             // the flag. The update must leave a Vector3, an int and a bool.
             o->setAttribute(AttrSteeringVector, 3, false);
             o->setAttribute(AttrTargetSpeed, 0.0f, false);
             o->setAttribute(AttrCloseToTarget, 1, false);
         }},
    };
    for (const Case& c : cases)
    {
        // Seeks 3 along x and stands, being close to the target.
        GameObject* object = steered({0, 0, 0}, {new Engine::SeekOrder(1.0f, {10, 0, 0}),
                                                 new Engine::StopWhenNearOrder(2.0f, target->getID())});
        c.before(object);
        engine_.update(object);
        ASSERT_TRUE(object->attributeHolds<Ogre::Vector3>(AttrSteeringVector)) << c.name;
        const Ogre::Vector3 vector = object->getAttribute<Ogre::Vector3>(AttrSteeringVector);
        EXPECT_EQ(vector, Ogre::Vector3(3, 0, 0)) << c.name;
        // EXPECT_EQ above passes for -0.0, so signbit catches a negative zero left in place.
        EXPECT_FALSE(std::signbit(vector.y) || std::signbit(vector.z)) << c.name;
        ASSERT_TRUE(object->attributeHolds<int>(AttrTargetSpeed)) << c.name;
        EXPECT_EQ(object->getAttribute<int>(AttrTargetSpeed), 0) << c.name;
        ASSERT_TRUE(object->attributeHolds<bool>(AttrCloseToTarget)) << c.name;
        EXPECT_TRUE(object->getAttribute<bool>(AttrCloseToTarget)) << c.name;
    }
}

TEST_F(SteeringTest, StoringOrdersTakesThemFromTheListAndFreesReplacedOnes)
{
    GameObject* object = objectAt(Ogre::Vector3::ZERO);
    // Made with objectAt, so the fixture does not free its orders.
    auto* kept = new Engine::WanderOrder(1.0f);
    SteeringOrders first{new Engine::SeekOrder(1.0f, {1, 0, 0}), kept};
    // The pointers are moved out, leaving the caller's list empty.
    storeSteeringOrders(object, AttrSteeringOrders, first);
    EXPECT_TRUE(first.empty());

    SteeringOrders second{kept};
    storeSteeringOrders(object, AttrSteeringOrders, second); // the seek order is freed (ASan)
    // The wander order survives the replacement because it is also in the new list; reading its
    // type would be reported by the address sanitizer had it been freed.
    ASSERT_EQ(object->getAttribute<SteeringOrders>(AttrSteeringOrders), SteeringOrders{kept});
    EXPECT_EQ(kept->type, Wander);
    // Freed here because the fixture's destructor only covers objects made by steered.
    delete kept;
}

} // namespace
