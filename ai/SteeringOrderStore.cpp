/*
 * Replaces the orders held in the attribute with the given list, moving it out so the caller's
 * list ends empty, and deletes each old order the new list no longer holds.
 */
#include "ai/SteeringOrderStore.h"

#include "core/GameObject.h"

#include <algorithm>
#include <utility>

namespace Wyrmhollow {

void storeSteeringOrders(GameObject* object, Attribute attribute, SteeringOrders& orders)
{
    SteeringOrders taken = std::move(orders);
    // A moved-from vector is valid but unspecified; clearing makes it surely empty.
    orders.clear();
    SteeringOrders old;
    if (object->attributeExists(attribute))
    {
        try
        {
            old = object->getAttribute<SteeringOrders>(attribute);
        }
        catch (const std::exception&)
        {
            // another kind of value: nothing of ours to free
        }
    }
    // Orders held in both lists are kept, so storing the same list with one order added deletes
    // nothing.
    for (SteeringEngine::SteerOrder* order : old)
        if (std::find(taken.begin(), taken.end(), order) == taken.end())
            delete order;
    object->setAttribute(attribute, std::move(taken), false);
}

} // namespace Wyrmhollow
