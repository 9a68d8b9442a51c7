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
#include <limits>

namespace Wyrmhollow {

namespace {

constexpr float MaxOrderForce = 3.0f;

const Ogre::Vector3 Skipped(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f);

Ogre::Vector3 positionOf(const GameObject* object)
{
    return object->getAttribute<Ogre::Vector3>(AttrPosition);
}

// The object with the id, looked up now; null when it is gone.
GameObject* objectWithId(int id)
{
    return ObjectManager::getSingleton().findObject(id);
}

Ogre::Vector3 rotatedAboutY(const Ogre::Vector3& v, float degrees)
{
    return Ogre::Quaternion(Ogre::Radian(Ogre::Math::DegreesToRadians(degrees)), Ogre::Vector3::UNIT_Y) * v;
}

bool isFinite(const Ogre::Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

SteeringEngine::SeekOrder::SeekOrder(float w, const Ogre::Vector3& target)
    : SteerOrder(Seek, w), x(target.x), y(target.y), z(target.z) {}
SteeringEngine::FleeOrder::FleeOrder(float w, const Ogre::Vector3& point)
    : SteerOrder(Flee, w), x(point.x), y(point.y), z(point.z) {}
SteeringEngine::PursuitOrder::PursuitOrder(float w, int targetId) : SteerOrder(Pursuit, w), id(targetId) {}
SteeringEngine::EvadeOrder::EvadeOrder(float w, int targetId) : SteerOrder(Evade, w), id(targetId) {}
SteeringEngine::AvoidObstaclesOrder::AvoidObstaclesOrder(float w) : SteerOrder(AvoidObstacles, w) {}
SteeringEngine::SeparationOrder::SeparationOrder(float w) : SteerOrder(Separation, w) {}
SteeringEngine::WanderOrder::WanderOrder(float w) : SteerOrder(Wander, w) {}
SteeringEngine::StopWhenNearOrder::StopWhenNearOrder(float nearRadius, int targetId)
    : SteerOrder(StopWhenNear, 1.0f), radius(nearRadius), id(targetId) {}
SteeringEngine::FollowPathOrder::FollowPathOrder(float w) : SteerOrder(FollowPath, w) {}

SteeringEngine::SteeringEngine()
{
    handlers_[Seek] = &SteeringEngine::seek;
    handlers_[Flee] = &SteeringEngine::flee;
    handlers_[Pursuit] = &SteeringEngine::pursuit;
    handlers_[Evade] = &SteeringEngine::evade;
    handlers_[AvoidObstacles] = &SteeringEngine::avoidObstacles;
    handlers_[Separation] = &SteeringEngine::separation;
    handlers_[Wander] = &SteeringEngine::wander;
    handlers_[StopWhenNear] = &SteeringEngine::stopWhenNear;
    handlers_[FollowPath] = &SteeringEngine::followPath;
}

void SteeringEngine::update(GameObject* object)
{
    if (!object->attributeExists(AttrSteeringOrders))
        return;
    // Copied into storage kept from one object to the next (the copy
    // allocates nothing once the longest list was seen).
    object->getAttribute(AttrSteeringOrders, orders_);
    Ogre::Vector3 sum = Ogre::Vector3::ZERO;
    for (const SteerOrder* order : orders_)
    {
        if (!order)
            continue;
        auto handler = handlers_.find(order->type);
        if (handler == handlers_.end())
            continue;
        Ogre::Vector3 force = handler->second(object, *order);
        if (!isFinite(force))
            continue;
        truncateVector(force, MaxOrderForce);
        const Ogre::Vector3 weighted = force * order->weight;
        if (isFinite(weighted))
            sum += weighted;
    }
    // The orders may be freed before the next update.
    orders_.clear();
    sum.y = 0.0f;
    object->setAttribute(AttrSteeringVector, sum, false);
}

Ogre::Vector3 SteeringEngine::seek(GameObject* object, const SteerOrder& order)
{
    const auto& seekOrder = static_cast<const SeekOrder&>(order);
    return Ogre::Vector3(seekOrder.x, seekOrder.y, seekOrder.z) - positionOf(object);
}

Ogre::Vector3 SteeringEngine::flee(GameObject* object, const SteerOrder& order)
{
    const auto& fleeOrder = static_cast<const FleeOrder&>(order);
    return positionOf(object) - Ogre::Vector3(fleeOrder.x, fleeOrder.y, fleeOrder.z);
}

Ogre::Vector3 SteeringEngine::pursuit(GameObject* object, const SteerOrder& order)
{
    GameObject* target = objectWithId(static_cast<const PursuitOrder&>(order).id);
    return target ? positionOf(target) - positionOf(object) : Skipped;
}

Ogre::Vector3 SteeringEngine::evade(GameObject* object, const SteerOrder& order)
{
    GameObject* target = objectWithId(static_cast<const EvadeOrder&>(order).id);
    return target ? positionOf(object) - positionOf(target) : Skipped;
}

Ogre::Vector3 SteeringEngine::avoidObstacles(GameObject* object, const SteerOrder&)
{
    if (!object->attributeExists(AttrAvoidBeamHits))
        return Ogre::Vector3::ZERO;
    const AvoidBeamTable* hits = object->getAttribute<AvoidBeamTable*>(AttrAvoidBeamHits);
    if (!hits || hits->empty())
        return Ogre::Vector3::ZERO;
    const float distance = hits->begin()->first;
    const Ogre::Vector3 hitPoint = hits->begin()->second;

    Ogre::Vector3 velocity = object->getAttribute<Ogre::Vector3>(AttrVelocity);
    velocity.y = 0.0f;
    Ogre::Vector3 toHit = hitPoint - positionOf(object);
    toHit.y = 0.0f;
    // The sign of the yaw that turns the velocity towards the hit: positive
    // when the hit lies counter-clockwise seen from above.
    const float yaw = std::atan2(velocity.crossProduct(toHit).y, velocity.dotProduct(toHit));
    const float angle = yaw >= 0.0f ? -25.0f : 25.0f;
    // A hit at distance 0 would push infinitely hard: no usable force.
    if (!(distance > 0.0f))
        return Skipped;
    return rotatedAboutY(velocity, angle) * (3.0f / (distance * distance));
}

Ogre::Vector3 SteeringEngine::separation(GameObject* object, const SteerOrder&)
{
    if (!object->attributeExists(AttrNearestGameObjects))
        return Ogre::Vector3::ZERO;
    const NearestObjectTable* nearest = object->getAttribute<NearestObjectTable*>(AttrNearestGameObjects);
    if (!nearest)
        return Ogre::Vector3::ZERO;
    auto zombies = nearest->find(OBJECT_ZOMBIE);
    if (zombies == nearest->end() || !zombies->second)
        return Ogre::Vector3::ZERO;

    const Ogre::Vector3 own = positionOf(object);
    Ogre::Vector3 sum = Ogre::Vector3::ZERO;
    int counted = 0;
    for (const auto& entry : *zombies->second)
    {
        const GameObject* other = entry.second;
        if (!other || other->getID() == object->getID())
            continue;
        Ogre::Vector3 away = positionOf(other) - own;
        const float distance = away.length();
        ++counted;
        // Two zombies on one spot give no direction to push along.
        if (distance > 0.0f)
        {
            away.normalise();
            sum += away * (-1.0f / distance);
        }
        if (counted == 4)
            break;
    }
    return sum;
}

Ogre::Vector3 SteeringEngine::wander(GameObject* object, const SteerOrder&)
{
    Ogre::Vector3 direction = object->getAttribute<Ogre::Vector3>(AttrWanderDirection);
    const float angle = Ogre::Math::SymmetricRandom() < 0.0f ? -10.0f : 10.0f;
    direction = rotatedAboutY(direction, angle);
    direction.normalise();
    direction *= 20.0f;
    object->setAttribute(AttrWanderDirection, direction, false);
    return object->getAttribute<Ogre::Vector3>(AttrVelocity).normalisedCopy() * 40.0f + direction;
}

Ogre::Vector3 SteeringEngine::stopWhenNear(GameObject* object, const SteerOrder& order)
{
    const auto& stopOrder = static_cast<const StopWhenNearOrder&>(order);
    GameObject* target = objectWithId(stopOrder.id);
    if (!target)
        return Ogre::Vector3::ZERO;
    if ((positionOf(target) - positionOf(object)).length() < stopOrder.radius)
    {
        object->setAttribute(AttrTargetSpeed, static_cast<int>(Stand), false);
        object->setAttribute(AttrCloseToTarget, true, false);
    }
    else
        object->setAttribute(AttrCloseToTarget, false, false);
    return Ogre::Vector3::ZERO;
}

Ogre::Vector3 SteeringEngine::followPath(GameObject* object, const SteerOrder&)
{
    if (!object->attributeExists(AttrPathContainer))
        return Ogre::Vector3::ZERO;
    PathContainer* path = object->getAttribute<PathContainer*>(AttrPathContainer);
    if (!path)
        return Ogre::Vector3::ZERO;
    const Ogre::Vector3 own = positionOf(object);
    while (path->hasWayPoints())
    {
        const Ogre::Vector3 direction = path->getNextWayPoint() - own;
        if (direction.length() >= 1.0f)
        {
            object->setAttribute(AttrPathLastDirection, direction, false);
            return direction;
        }
        if (path->size() > 1 && !PathManager::getSingleton().hasLineOfSight(path->getWayPointAt(1), own))
        {
            if (object->attributeExists(AttrPathLastDirection))
                return object->getAttribute<Ogre::Vector3>(AttrPathLastDirection);
            return direction;
        }
        path->removeNextWayPoint();
    }
    return Ogre::Vector3::ZERO;
}

} // namespace Wyrmhollow
