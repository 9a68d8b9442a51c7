#pragma once
#include "ai/SteeringEngine.h"
#include "core/Attribute.h"

namespace Wyrmhollow {

class GameObject;

// Stores a behaviour's orders on the object (without change notification) and
// takes them out of the given list, so one order is never held twice. Orders
// the attribute held before and the new list does not are deleted.
void storeSteeringOrders(GameObject* object, Attribute attribute, SteeringOrders& orders);

} // namespace Wyrmhollow
