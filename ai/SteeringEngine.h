#pragma once
#include <OgreVector.h>

#include <vector>

namespace Wyrmhollow {

class GameObject;

enum SteerOrderType : int
{
    Seek = 0,
    Flee = 1,
    Pursuit = 2,
    Evade = 3,
    AvoidObstacles = 4,
    Separation = 5,
    Wander = 6,
    StopWhenNear = 7,
    FollowPath = 8
};

// Turns an object's weighted steering orders (AttrSteeringOrders) into one
// horizontal steering vector (AttrSteeringVector) that movement follows.
class SteeringEngine
{
public:
    // One weighted order; the constructors of the kinds set the type.
    struct SteerOrder
    {
        virtual ~SteerOrder() = default;
        int type;
        float weight;

    protected:
        SteerOrder(int orderType, float orderWeight) : type(orderType), weight(orderWeight) {}
    };
    struct SeekOrder : SteerOrder
    {
        SeekOrder(float weight, const Ogre::Vector3& target);
        float x, y, z;
    };
    struct FleeOrder : SteerOrder
    {
        FleeOrder(float weight, const Ogre::Vector3& point);
        float x, y, z;
    };
    struct PursuitOrder : SteerOrder
    {
        PursuitOrder(float weight, int targetId);
        int id;
    };
    struct EvadeOrder : SteerOrder
    {
        EvadeOrder(float weight, int targetId);
        int id;
    };
    struct AvoidObstaclesOrder : SteerOrder
    {
        explicit AvoidObstaclesOrder(float weight);
    };
    struct SeparationOrder : SteerOrder
    {
        explicit SeparationOrder(float weight);
    };
    struct WanderOrder : SteerOrder
    {
        explicit WanderOrder(float weight);
    };
    // Weight always 1.
    struct StopWhenNearOrder : SteerOrder
    {
        StopWhenNearOrder(float nearRadius, int targetId);
        float radius;
        int id;
    };
    struct FollowPathOrder : SteerOrder
    {
        explicit FollowPathOrder(float weight);
    };

    // Sums every order's force (each cut to length 3, then weighted) into
    // AttrSteeringVector with y = 0. Without AttrSteeringOrders the old vector
    // stays. Null orders, orders whose target object is gone and forces that
    // are not finite are skipped.
    void update(GameObject* object);

    static Ogre::Vector3 seek(GameObject* object, const SteerOrder& order);
    static Ogre::Vector3 flee(GameObject* object, const SteerOrder& order);
    static Ogre::Vector3 pursuit(GameObject* object, const SteerOrder& order);
    static Ogre::Vector3 evade(GameObject* object, const SteerOrder& order);
    static Ogre::Vector3 avoidObstacles(GameObject* object, const SteerOrder& order);
    static Ogre::Vector3 separation(GameObject* object, const SteerOrder& order);
    static Ogre::Vector3 wander(GameObject* object, const SteerOrder& order);
    static Ogre::Vector3 stopWhenNear(GameObject* object, const SteerOrder& order);
    static Ogre::Vector3 followPath(GameObject* object, const SteerOrder& order);

private:
    // The orders of the object being updated (storage kept between updates).
    std::vector<SteerOrder*> orders_;
};

// The order list stored in AttrSteeringOrders (scripts: "SteeringOrders").
using SteeringOrders = std::vector<SteeringEngine::SteerOrder*>;

} // namespace Wyrmhollow
