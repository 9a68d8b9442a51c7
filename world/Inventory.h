#pragma once
#include "world/ItemTypes.h"

#include <map>
#include <string>
#include <vector>

namespace Wyrmhollow {

class GameObject;
class WeaponInventory;

// The items an object carries, stacked in slots by display name, and the
// equipment slots that say which item of each ItemType is worn or held.
// Picking up, equipping, unequipping and dropping only keep these lists and
// queue "Pickup", "Equip", "Unequip" and "Drop" interactions on the owner; the
// scripts move, show and place the items. Weapons and ammunition go to the
// owner's WeaponInventory when it has one.
//
// Operations given a null item throw Ogre's exception (number 0).
// Items are kept by object id: an item deleted elsewhere (by a script, at the
// world limit, with all objects) leaves the inventory at the next operation
// and is never read again. The inventory owns its items: destroying it deletes
// those that still exist, slot by slot, last item first.
class Inventory
{
public:
    struct ItemSlot
    {
        std::string name;       // the display name shared by its items
        std::vector<int> items; // ids in the order added; the last one is shown
    };

    Inventory();
    ~Inventory();
    Inventory(const Inventory&) = delete;
    Inventory& operator=(const Inventory&) = delete;

    void setOwner(GameObject* owner);
    void setWeaponInventory(WeaponInventory* weapons) { weapons_ = weapons; }

    // Takes an item: a weapon or ammunition goes to the weapon inventory (when
    // there is one; ammunition is then counted and its object deleted at the
    // end of the frame, queuing nothing), anything else into the slot of its
    // display name with a "Pickup". Every pick-up by the hero while the game
    // runs first shows "Picked up <name>.", also of a weapon that the weapon
    // inventory refuses. The flag has no effect.
    void pickupItem(GameObject* item, bool flag = false);
    // Picks up, then equips: a weapon by selecting its slot; another item
    // when there is an equipment slot of its type ("Unequip" of the item
    // there, then "Equip" of the new one).
    void pickupAndEquipItem(GameObject* item, bool flag = false);
    // An empty equipment slot for the type; an existing one keeps its item.
    void addEquipmentSlot(int type);
    // The item equipped for the type; null without such a slot, with nothing
    // equipped, and whenever the inventory has no item slot at all.
    GameObject* getEquipped(int type);

    // Drops one carried item, found in the slot of its display name: it
    // leaves the slot ("Unequip" first when it is equipped and not Item_Misc,
    // then "Drop"); an emptied slot disappears and the selection moves back
    // over it. An item not found there is left alone.
    void dropItem(GameObject* item, bool flag = false);
    // Drops every item, one by one from the selected slot (also items whose
    // display name changed since they were picked up).
    void dropAllItems(bool flag = false);
    // Drops every item of the slots whose first item's type shares a bit with
    // the mask, last item first (slots as they stood before the call).
    void dropAllItemsOfType(int mask, bool flag = false);
    // The same, and each dropped item is deleted at the end of the frame.
    void destroyAllItemsOfType(int mask, bool flag = false);

    int getSelectedSlot();
    unsigned getSlotCount();
    // The slot's last item; null outside the slots.
    GameObject* getItem(int slot);
    // The number of items in the slot; 0 outside the slots.
    int getItemCount(int slot);
    // True when the item is of the kind (display name) equipped for its type
    // and a slot of that name is carried.
    bool isItemEquipped(GameObject* item);
    void queueInteraction(const std::string& action, GameObject* target);

    // Drops the ids of items that no longer exist (done by every operation).
    void forgetDeletedItems();

private:
    // Takes the item at a position of a slot off it with its interactions and
    // erases an emptied slot, moving the selection as dropItem says.
    void dropFromSlot(size_t slotIndex, size_t position, GameObject* item);
    void eraseSlot(size_t slotIndex);
    void dropItemsOfType(int mask, bool destroy);
    // The hero's pick-ups are shown in the message log while the game runs.
    bool announcesPickups() const;

    std::vector<ItemSlot> slots_;
    int selectedSlot_ = 0;
    std::map<int, int> equipment_; // ItemType -> id of the equipped item, -1 none
    WeaponInventory* weapons_ = nullptr;
    int ownerId_ = -1;
};

} // namespace Wyrmhollow
