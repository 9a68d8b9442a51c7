#include "world/InventoryComponent.h"

namespace Wyrmhollow {

InventoryComponent::InventoryComponent()
    : GameComponent("Inventory")
{
}

void InventoryComponent::update(const Ogre::FrameEvent&)
{
}

} // namespace Wyrmhollow
