/*
 * Computes one object's steering per update: update copies its order list, gets each order's force
 * through forceOf, cuts it to length 3, weights it and adds it to a flat sum that it stores. A
 * Steered value shared by all orders of one update caches the position and one looked-up target.
 * Some orders write state besides their force: wander keeps its direction, stopWhenNear sets speed
 * and closeness flags, followPath drops reached waypoints and remembers its last direction. The
 * public static functions run the same force functions for a single order.
 */
#include "ai/SteeringEngine.h"

#include "ai/PathContainer.h"
#include "ai/PathManager.h"
#include "components/NearestObjectTable.h"
#include "world/ObjectTypes.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "core/Utilities.h"
#include "components/MovementModes.h"

#include <OgreMath.h>
#include <OgreQuaternion.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace Wyrmhollow {

namespace {

// Each force is cut to this length before weighting, so beyond length 3 the weights alone decide
// an order's share.
constexpr float MaxOrderForce = 3.0f;

// A NaN x marks a force to drop: update skips any force that is not finite. The public static
// functions hand it back as is.
const Ogre::Vector3 Skipped(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f);

Ogre::Vector3 positionOf(const GameObject* object)
{
    return object->getAttribute<Ogre::Vector3>(AttrPosition);
}

// Ogre's quaternion rotation follows the right-hand rule: positive degrees turn counter-clockwise
// seen from above.
Ogre::Vector3 rotatedAboutY(const Ogre::Vector3& v, float degrees)
{
    return Ogre::Quaternion(Ogre::Radian(Ogre::Math::DegreesToRadians(degrees)), Ogre::Vector3::UNIT_Y) * v;
}

bool isFinite(const Ogre::Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Stores the value unless the attribute holds these very bits already:
// storing makes the value anew, and most frames change nothing here.
template <typename T>
void storeChanged(GameObject* object, Attribute attribute, const T& value)
{
    if (object->attributeHolds<T>(attribute))
    {
        const T stored = object->getAttribute<T>(attribute);
        // A bitwise comparison: a NaN equal in bits to the stored one counts as unchanged, while
        // -0 against 0 counts as changed.
        if (std::memcmp(&stored, &value, sizeof(T)) == 0)
            return;
    }
    object->setAttribute(attribute, value, false);
}

// The object being steered. Its orders share what they read of it and of
// the objects they name: its position and a target are looked up by the
// first order that needs them, once per update (no order moves an object,
// makes one or destroys one).
class Steered
{
public:
    explicit Steered(GameObject* object) : object_(object) {}

    GameObject* object() const { return object_; }

    const Ogre::Vector3& position()
    {
        if (!positionRead_)
        {
            position_ = positionOf(object_);
            positionRead_ = true;
        }
        return position_;
    }

    // The object with the id; null when it is gone.
    GameObject* objectWithId(int id)
    {
        // Only one target is cached: a different id looks up anew and forgets the last one. A null
        // result is cached too, so a missing object is searched once per id.
        if (!targetFound_ || targetId_ != id)
        {
            target_ = ObjectManager::getSingleton().findObject(id);
            targetId_ = id;
            targetFound_ = true;
        }
        return target_;
    }

private:
    GameObject* object_;
    bool positionRead_ = false;
    Ogre::Vector3 position_;
    bool targetFound_ = false;
    int targetId_ = 0;
    GameObject* target_ = nullptr;
};

// Points from the object to the stored point with the distance as its length; update cuts it to 3.
Ogre::Vector3 seekFor(Steered& steered, const SteeringEngine::SteerOrder& order)
{
    const auto& seekOrder = static_cast<const SteeringEngine::SeekOrder&>(order);
    return Ogre::Vector3(seekOrder.x, seekOrder.y, seekOrder.z) - steered.position();
}

// Away from the point; its length grows with distance until update cuts it to 3.
Ogre::Vector3 fleeFor(Steered& steered, const SteeringEngine::SteerOrder& order)
{
    const auto& fleeOrder = static_cast<const SteeringEngine::FleeOrder&>(order);
    return steered.position() - Ogre::Vector3(fleeOrder.x, fleeOrder.y, fleeOrder.z);
}

// Aims at the target's current position; a vanished target gives Skipped.
Ogre::Vector3 pursuitFor(Steered& steered, const SteeringEngine::SteerOrder& order)
{
    GameObject* target = steered.objectWithId(static_cast<const SteeringEngine::PursuitOrder&>(order).id);
    return target ? positionOf(target) - steered.position() : Skipped;
}

Ogre::Vector3 evadeFor(Steered& steered, const SteeringEngine::SteerOrder& order)
{
    GameObject* target = steered.objectWithId(static_cast<const SteeringEngine::EvadeOrder&>(order).id);
    return target ? steered.position() - positionOf(target) : Skipped;
}

// Uses only the nearest beam hit and turns the flat velocity 25 degrees away from it, scaled by 3
// over the distance squared. A zero velocity gives a zero force.
Ogre::Vector3 avoidObstaclesFor(Steered& steered, const SteeringEngine::SteerOrder&)
{
    GameObject* object = steered.object();
    if (!object->attributeExists(AttrAvoidBeamHits))
        return Ogre::Vector3::ZERO;
    const AvoidBeamTable* hits = object->getAttribute<AvoidBeamTable*>(AttrAvoidBeamHits);
    if (!hits || hits->empty())
        return Ogre::Vector3::ZERO;
    const float distance = hits->begin()->first;
    const Ogre::Vector3 hitPoint = hits->begin()->second;

    Ogre::Vector3 velocity = object->getAttribute<Ogre::Vector3>(AttrVelocity);
    velocity.y = 0.0f;
    Ogre::Vector3 toHit = hitPoint - steered.position();
    toHit.y = 0.0f;
    // The sign of the yaw that turns the velocity towards the hit: positive
    // when the hit lies counter-clockwise seen from above.
    const float yaw = std::atan2(velocity.crossProduct(toHit).y, velocity.dotProduct(toHit));
    // A hit on the counter-clockwise side turns the velocity clockwise and the other way round; a
    // hit straight ahead (yaw 0) turns clockwise.
    const float angle = yaw >= 0.0f ? -25.0f : 25.0f;
    // A hit at distance 0 would push infinitely hard: no usable force.
    if (!(distance > 0.0f))
        return Skipped;
    // At distance 2 the factor is 0.75, so a speed of 4 gives length 3; closer hits give more,
    // which update cuts to 3.
    return rotatedAboutY(velocity, angle) * (3.0f / (distance * distance));
}

// Pushes away from the nearest zombies in the nearest-objects table, each by 1 over its distance:
// a zombie 2 away adds length 0.5 pointing from it to this object.
Ogre::Vector3 separationFor(Steered& steered, const SteeringEngine::SteerOrder&)
{
    const GameObject* object = steered.object();
    if (!object->attributeExists(AttrNearestGameObjects))
        return Ogre::Vector3::ZERO;
    const NearestObjectTable* nearest = object->getAttribute<NearestObjectTable*>(AttrNearestGameObjects);
    if (!nearest)
        return Ogre::Vector3::ZERO;
    auto zombies = nearest->find(OBJECT_ZOMBIE);
    if (zombies == nearest->end() || !zombies->second)
        return Ogre::Vector3::ZERO;

    const Ogre::Vector3& own = steered.position();
    const int ownId = object->getID();
    Ogre::Vector3 sum = Ogre::Vector3::ZERO;
    int counted = 0;
    for (const auto& entry : *zombies->second)
    {
        const GameObject* other = entry.second;
        if (!other || other->getID() == ownId)
            continue;
        Ogre::Vector3 away = positionOf(other) - own;
        const float distance = away.length();
        // Counted before the distance test, so a zombie on the same spot uses up one of the four
        // places.
        ++counted;
        // Two zombies on one spot give no direction to push along.
        if (distance > 0.0f)
        {
            away.normalise();
            sum += away * (-1.0f / distance);
        }
        // The table is ordered nearest first, so only the four nearest other zombies count.
        if (counted == 4)
            break;
    }
    return sum;
}

// Turns the stored wander direction 10 degrees either way at random, keeps it at length 20 and
// stores it for the next update, then adds 40 times the unit velocity; the sum can reach 60 before
// update cuts it to 3.
Ogre::Vector3 wanderFor(Steered& steered, const SteeringEngine::SteerOrder&)
{
    GameObject* object = steered.object();
    Ogre::Vector3 direction = object->getAttribute<Ogre::Vector3>(AttrWanderDirection);
    const float angle = Ogre::Math::SymmetricRandom() < 0.0f ? -10.0f : 10.0f;
    direction = rotatedAboutY(direction, angle);
    direction.normalise();
    direction *= 20.0f;
    object->setAttribute(AttrWanderDirection, direction, false);
    return object->getAttribute<Ogre::Vector3>(AttrVelocity).normalisedCopy() * 40.0f + direction;
}

// Gives no force and only sets flags. Inside the radius it sets the target speed to Stand and
// AttrCloseToTarget; outside it clears AttrCloseToTarget and leaves the speed alone. A vanished
// target changes nothing.
Ogre::Vector3 stopWhenNearFor(Steered& steered, const SteeringEngine::SteerOrder& order)
{
    const auto& stopOrder = static_cast<const SteeringEngine::StopWhenNearOrder&>(order);
    GameObject* target = steered.objectWithId(stopOrder.id);
    if (!target)
        return Ogre::Vector3::ZERO;
    GameObject* object = steered.object();
    if ((positionOf(target) - steered.position()).length() < stopOrder.radius)
    {
        storeChanged(object, AttrTargetSpeed, static_cast<int>(Stand));
        storeChanged(object, AttrCloseToTarget, true);
    }
    else
        storeChanged(object, AttrCloseToTarget, false);
    return Ogre::Vector3::ZERO;
}

// Steers at the next waypoint while it is at least 1 away, remembering that direction. Waypoints
// within 1 are dropped one after another until a far one remains or the path is empty, which gives
// no force.
Ogre::Vector3 followPathFor(Steered& steered, const SteeringEngine::SteerOrder&)
{
    GameObject* object = steered.object();
    if (!object->attributeExists(AttrPathContainer))
        return Ogre::Vector3::ZERO;
    PathContainer* path = object->getAttribute<PathContainer*>(AttrPathContainer);
    if (!path)
        return Ogre::Vector3::ZERO;
    const Ogre::Vector3& own = steered.position();
    while (path->hasWayPoints())
    {
        const Ogre::Vector3 direction = path->getNextWayPoint() - own;
        if (direction.length() >= 1.0f)
        {
            object->setAttribute(AttrPathLastDirection, direction, false);
            return direction;
        }
        // The waypoint after a reached one is out of sight: the reached one is kept and the last
        // remembered direction (or the short direction when none was stored) is used.
        if (path->size() > 1 && !PathManager::getSingleton().hasLineOfSight(path->getWayPointAt(1), own))
        {
            if (object->attributeExists(AttrPathLastDirection))
                return object->getAttribute<Ogre::Vector3>(AttrPathLastDirection);
            return direction;
        }
        // Reached, and the next waypoint is visible or none follows.
        path->removeNextWayPoint();
    }
    return Ogre::Vector3::ZERO;
}

// The order's force; false for a kind of order that has none.
bool forceOf(Steered& steered, const SteeringEngine::SteerOrder& order, Ogre::Vector3& force)
{
    switch (order.type)
    {
    case Seek: force = seekFor(steered, order); return true;
    case Flee: force = fleeFor(steered, order); return true;
    case Pursuit: force = pursuitFor(steered, order); return true;
    case Evade: force = evadeFor(steered, order); return true;
    case AvoidObstacles: force = avoidObstaclesFor(steered, order); return true;
    case Separation: force = separationFor(steered, order); return true;
    case Wander: force = wanderFor(steered, order); return true;
    case StopWhenNear: force = stopWhenNearFor(steered, order); return true;
    case FollowPath: force = followPathFor(steered, order); return true;
    }
    // An unknown type leaves force unset; update then skips the order.
    return false;
}

} // namespace

// The point is stored by value in the order, so later changes to the caller's vector do not reach
// it.
SteeringEngine::SeekOrder::SeekOrder(float w, const Ogre::Vector3& target)
    : SteerOrder(Seek, w), x(target.x), y(target.y), z(target.z) {}
SteeringEngine::FleeOrder::FleeOrder(float w, const Ogre::Vector3& point)
    : SteerOrder(Flee, w), x(point.x), y(point.y), z(point.z) {}
SteeringEngine::PursuitOrder::PursuitOrder(float w, int targetId) : SteerOrder(Pursuit, w), id(targetId) {}
SteeringEngine::EvadeOrder::EvadeOrder(float w, int targetId) : SteerOrder(Evade, w), id(targetId) {}
SteeringEngine::AvoidObstaclesOrder::AvoidObstaclesOrder(float w) : SteerOrder(AvoidObstacles, w) {}
SteeringEngine::SeparationOrder::SeparationOrder(float w) : SteerOrder(Separation, w) {}
SteeringEngine::WanderOrder::WanderOrder(float w) : SteerOrder(Wander, w) {}
// The weight is fixed at 1: this order's force is always zero, so no weight could change the sum.
SteeringEngine::StopWhenNearOrder::StopWhenNearOrder(float nearRadius, int targetId)
    : SteerOrder(StopWhenNear, 1.0f), radius(nearRadius), id(targetId) {}
SteeringEngine::FollowPathOrder::FollowPathOrder(float w) : SteerOrder(FollowPath, w) {}

void SteeringEngine::update(GameObject* object)
{
    // Without orders the stored vector stays, so the object keeps steering as last set.
    if (!object->attributeExists(AttrSteeringOrders))
        return;
    // Copied into storage kept from one object to the next (the copy
    // allocates nothing once the longest list was seen).
    object->getAttribute(AttrSteeringOrders, orders_);
    Steered steered(object);
    Ogre::Vector3 sum = Ogre::Vector3::ZERO;
    for (const SteerOrder* order : orders_)
    {
        Ogre::Vector3 force;
        // Non-finite forces, such as Skipped, are dropped before truncateVector sees them.
        if (!order || !forceOf(steered, *order, force) || !isFinite(force))
            continue;
        // Cut first, then weighted: a weight of 2 lets an order add up to length 6.
        truncateVector(force, MaxOrderForce);
        const Ogre::Vector3 weighted = force * order->weight;
        // A finite force times a large or infinite weight can still leave the finite range, so the
        // product is checked again.
        if (isFinite(weighted))
            sum += weighted;
    }
    // The orders may be freed before the next update.
    orders_.clear();
    // Seek and flee carry height differences into the sum; only the flat part is stored.
    sum.y = 0.0f;
    storeChanged(object, AttrSteeringVector, sum);
}

// Each public force function builds its own Steered, so position and target are read fresh per
// call. The result is not cut to 3, not weighted and may be Skipped.
#define WH_STEER_ORDER_FORCE(name)                                                  \
    Ogre::Vector3 SteeringEngine::name(GameObject* object, const SteerOrder& order) \
    {                                                                               \
        Steered steered(object);                                                    \
        return name##For(steered, order);                                           \
    }
WH_STEER_ORDER_FORCE(seek)
WH_STEER_ORDER_FORCE(flee)
WH_STEER_ORDER_FORCE(pursuit)
WH_STEER_ORDER_FORCE(evade)
WH_STEER_ORDER_FORCE(avoidObstacles)
WH_STEER_ORDER_FORCE(separation)
WH_STEER_ORDER_FORCE(wander)
WH_STEER_ORDER_FORCE(stopWhenNear)
WH_STEER_ORDER_FORCE(followPath)
#undef WH_STEER_ORDER_FORCE

} // namespace Wyrmhollow
