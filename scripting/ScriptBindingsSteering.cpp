// The steering orders for scripts: "SteerOrder" (no constructor), its nine
// kinds and the list "SteeringOrders" that a behaviour script fills and
// stores with GameObject:setSteeringOrders.
#include "ai/SteeringEngine.h"
#include "ai/SteeringOrderStore.h"
#include "core/GameObject.h"
#include "scripting/ScriptArgumentChecks.h"
#include "scripting/ScriptInterface.h"

#include <luabind/adopt_policy.hpp>
#include <luabind/luabind.hpp>

namespace Wyrmhollow {

namespace {

// The list takes the order over from Lua.
void pushBackOrder(SteeringOrders& orders, SteeringEngine::SteerOrder* order)
{
    // If this check fails, the function leaves before push_back, so nothing is stored.
    requireArgument(order, "push_back", "steering order");
    // adopt(_2) in bindSteering counts the list as _1, so the order is argument 2. luabind gives
    // up Lua's ownership of it during the call.
    orders.push_back(order);
}

} // namespace

// Scripts pass the attribute as its number. It is cast to Attribute unchanged and passed with the
// object's address to storeSteeringOrders.
void setSteeringOrdersFromScript(GameObject& object, int attribute, SteeringOrders& orders)
{
    storeSteeringOrders(&object, static_cast<Attribute>(attribute), orders);
}

// Returns one scope holding SteerOrder, its nine kinds and SteeringOrders. SteeringOrders is the
// only type here with a default constructor, so a script builds the list empty and fills it with
// push_back.
luabind::scope bindSteering()
{
    using namespace luabind;
    using Engine = SteeringEngine;
    // Each of the nine kinds names SteerOrder as its base. luabind therefore accepts any of them
    // where push_back expects a SteerOrder pointer, e.g. orders:push_back(SeekOrder(1, target)).
    return class_<Engine::SteerOrder>("SteerOrder"),
           class_<Engine::SeekOrder, Engine::SteerOrder>("SeekOrder")
               .def(constructor<float, const Ogre::Vector3&>()),
           class_<Engine::FleeOrder, Engine::SteerOrder>("FleeOrder")
               .def(constructor<float, const Ogre::Vector3&>()),
           class_<Engine::PursuitOrder, Engine::SteerOrder>("PursuitOrder").def(constructor<float, int>()),
           class_<Engine::EvadeOrder, Engine::SteerOrder>("EvadeOrder").def(constructor<float, int>()),
           class_<Engine::AvoidObstaclesOrder, Engine::SteerOrder>("AvoidObstaclesOrder")
               .def(constructor<float>()),
           class_<Engine::SeparationOrder, Engine::SteerOrder>("SeparationOrder").def(constructor<float>()),
           class_<Engine::WanderOrder, Engine::SteerOrder>("WanderOrder").def(constructor<float>()),
           class_<Engine::StopWhenNearOrder, Engine::SteerOrder>("StopWhenNearOrder")
               .def(constructor<float, int>()),
           class_<Engine::FollowPathOrder, Engine::SteerOrder>("FollowPathOrder").def(constructor<float>()),
           class_<SteeringOrders>("SteeringOrders")
               .def(constructor<>())
               .def("push_back", &pushBackOrder, adopt(_2));
}

} // namespace Wyrmhollow
