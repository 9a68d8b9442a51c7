#pragma once
#include "core/GameComponent.h"

namespace Wyrmhollow {

// The "Inventory" component.
class InventoryComponent : public GameComponent
{
public:
    InventoryComponent();

    void update(const Ogre::FrameEvent& evt) override;
};

} // namespace Wyrmhollow
