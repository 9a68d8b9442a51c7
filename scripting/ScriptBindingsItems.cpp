// The item inventory, the weapon inventory and the inventory component for
// scripts. Item types and weapon classes are passed as their numbers.
#include "core/GameObject.h"
#include "scripting/ScriptInterface.h"
#include "world/Inventory.h"
#include "world/InventoryComponent.h"
#include "world/WeaponInventory.h"

#include <luabind/luabind.hpp>

namespace Wyrmhollow {

// Neither inventory class has a bound constructor, so scripts only work on inventories that C++
// hands them. Each method is bound directly, so its C++ parameter types decide which Lua values
// luabind accepts.
luabind::scope bindItems()
{
    using namespace luabind;
    return class_<Inventory>("Inventory")
               .def("pickupItem", &Inventory::pickupItem)
               .def("pickupAndEquipItem", &Inventory::pickupAndEquipItem)
               .def("addEquipmentSlot", &Inventory::addEquipmentSlot)
               .def("getEquipped", &Inventory::getEquipped)
               .def("dropAllItems", &Inventory::dropAllItems)
               .def("dropAllItemsOfType", &Inventory::dropAllItemsOfType)
               .def("destroyAllItemsOfType", &Inventory::destroyAllItemsOfType),
           class_<WeaponInventory>("WeaponInventory")
               .def("getCurrentWeapon", &WeaponInventory::getCurrentWeapon)
               .def("removeOneOfCurrent", &WeaponInventory::removeOneOfCurrent)
               .def("dropAllWeapons", &WeaponInventory::dropAllWeapons)
               .def("reload", &WeaponInventory::reload)
               .def("canReload", &WeaponInventory::canReload)
               .def("addAmmoToClip", &WeaponInventory::addAmmoToClip)
               .def("clipFull", &WeaponInventory::clipFull)
               .def("getSpecificWeapon", &WeaponInventory::getSpecificWeapon)
               .def("removeOneOf", &WeaponInventory::removeOneOf);
}

// Only startWeaponInventoryTimer is exposed. With no constructor, a script can call it only on a
// component it already holds.
luabind::scope bindInventoryComponent()
{
    using namespace luabind;
    return class_<InventoryComponent>("InventoryComponent")
        .def("startWeaponInventoryTimer", &InventoryComponent::startWeaponInventoryTimer);
}

} // namespace Wyrmhollow
