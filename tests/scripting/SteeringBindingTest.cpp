/*
 * Checks the script binding for steering orders. Two Lua behaviours and one inline chunk build
 * SteeringOrders lists and store them on a game object through setSteeringOrders, and the test
 * reads the stored orders back by type and value. The test expects storing a list to hand its
 * orders to the object and leave the list empty, and each new store to free the orders the object
 * held before. At the end the test deletes the last orders itself and then removes the attribute.
 */
#include "ai/SteeringEngine.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "scripting/ScriptManager.h"
#include "tests/scripting/ScriptTestHost.h"

#include <gtest/gtest.h>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::ScriptTestHost;

namespace {

// Chase stores twice from the same list, so the second store is of an emptied list and clears the
// attribute; Roam pushes one order of each of the six other kinds.
const char* const Behaviours = R"(
function Behaviour_Chase(obj)
    local orders = SteeringOrders()
    orders:push_back(SeekOrder(2.5, Vector3(1, 2, 3)))
    orders:push_back(StopWhenNearOrder(1.5, 0))
    orders:push_back(PursuitOrder(0.5, 7))
    obj:setSteeringOrders(enum.AttrSteeringOrders, orders)
    -- the list gave its orders away: storing it again stores nothing twice
    obj:setSteeringOrders(enum.AttrSteeringOrders, orders)
end

function Behaviour_Roam(obj)
    local orders = SteeringOrders()
    orders:push_back(WanderOrder(1))
    orders:push_back(FollowPathOrder(0.25))
    orders:push_back(SeparationOrder(3))
    orders:push_back(AvoidObstaclesOrder(4))
    orders:push_back(FleeOrder(1, Vector3(0, 0, 0)))
    orders:push_back(EvadeOrder(1, 2))
    obj:setSteeringOrders(enum.AttrSteeringOrders, orders)
end
)";

TEST(SteeringBinding, BehaviourScriptsStoreTheirOrdersOnTheObject)
{
    // The host serves the behaviours under the name "Behaviours.out"; callBehaviourScript("Chase")
    // below then runs Behaviour_Chase on the object.
    ScriptTestHost host({{"Behaviours.out", Behaviours}});
    ScriptManager* scripts = ScriptManager::getSingleton();
    GameObject* object = ObjectManager::getSingleton().createObject();

    scripts->callBehaviourScript("Chase", object);
    EXPECT_FALSE(host.gameLog().containsText("ERROR"));
    // The first store put three orders; the second, of the emptied list,
    // replaced them by nothing (ASan checks they were freed exactly once).
    EXPECT_TRUE(object->getAttribute<SteeringOrders>(AttrSteeringOrders).empty());

    // run returns the chunk's error text, empty on success; the chunk reaches the object as object
    // 0 and the checks below expect it to be the one created above.
    EXPECT_EQ(host.run(R"(
        local orders = SteeringOrders()
        orders:push_back(SeekOrder(2.5, Vector3(1, 2, 3)))
        orders:push_back(StopWhenNearOrder(1.5, 0))
        ObjectManager.instance:getObject(0):setSteeringOrders(enum.AttrSteeringOrders, orders))"),
              "");
    const SteeringOrders stored = object->getAttribute<SteeringOrders>(AttrSteeringOrders);
    ASSERT_EQ(stored.size(), 2u);
    const auto* seek = dynamic_cast<const SteeringEngine::SeekOrder*>(stored[0]);
    ASSERT_NE(seek, nullptr);
    EXPECT_EQ(seek->type, Seek);
    // Exact float comparison holds because 2.5 and 1.5 are exact in binary; StopWhenNearOrder(1.5,
    // 0) sets radius and id, and its weight is expected to stay 1.0.
    EXPECT_EQ(seek->weight, 2.5f);
    EXPECT_EQ(Ogre::Vector3(seek->x, seek->y, seek->z), Ogre::Vector3(1, 2, 3));
    const auto* stop = dynamic_cast<const SteeringEngine::StopWhenNearOrder*>(stored[1]);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->type, StopWhenNear);
    EXPECT_EQ(stop->weight, 1.0f);
    EXPECT_EQ(stop->radius, 1.5f);
    EXPECT_EQ(stop->id, 0);

    scripts->callBehaviourScript("Roam", object); // frees the two above
    std::vector<int> types;
    for (const SteeringEngine::SteerOrder* order : object->getAttribute<SteeringOrders>(AttrSteeringOrders))
        types.push_back(order->type);
    EXPECT_EQ(types, (std::vector<int>{Wander, FollowPath, Separation, AvoidObstacles, Flee, Evade}));
    // A bare SteerOrder cannot be made from Lua, so this run is expected to report an error.
    EXPECT_NE(host.run("local o = SteerOrder()"), "");

    // The test owns these pointers now: it deletes them and removes the attribute so the object
    // keeps no dangling orders.
    for (SteeringEngine::SteerOrder* order : object->getAttribute<SteeringOrders>(AttrSteeringOrders))
        delete order;
    object->removeAttribute(AttrSteeringOrders);
}

} // namespace
