/*
 * Keeps an object's carried items as object ids, grouped into slots by display name, plus a map
 * from item type to the equipped id, and turns pick-up, equip and drop requests into interactions
 * queued on the owner. Each id is resolved through the ObjectManager when used, and most public
 * operations first call forgetDeletedItems, so stale ids are gone before slots, the selection or
 * equipment are read. Slots are removed only through eraseSlot, which keeps selectedSlot_ on a
 * neighbouring slot. Weapons and ammunition go to the attached WeaponInventory instead of the
 * slots when one is set.
 */
#include "world/Inventory.h"

#include "core/Attribute.h"
#include "core/Exceptions.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "gui/LogDisplayManager.h"
#include "world/CurrentGameState.h"
#include "world/GameStates.h"
#include "world/OwnerInteraction.h"
#include "world/WeaponInventory.h"

#include <algorithm>

namespace Wyrmhollow {

namespace {

// Sentinel for an empty equipment slot and for an inventory without owner.
const int NoItem = -1;

GameObject* findItem(int id)
{
    // Without an ObjectManager every id resolves to null, so forgetDeletedItems would then treat
    // all carried items as deleted.
    ObjectManager* objects = ObjectManager::getSingletonPtr();
    return objects ? objects->findObject(id) : nullptr;
}

std::string displayNameOf(const GameObject* item)
{
    return item->getAttribute<std::string>(AttrDisplayName);
}

int typeOf(const GameObject* item)
{
    return item->getAttribute<int>(AttrItemType);
}

// Scripts may pass nil: an error for the script, not a crash.
void requireItem(const GameObject* item, const char* operation)
{
    if (!item)
        throwOgreException(0, std::string(operation) + " needs an item", "Inventory");
}

} // namespace

Inventory::Inventory() = default;

Inventory::~Inventory()
{
    ObjectManager* objects = ObjectManager::getSingletonPtr();
    // Without an ObjectManager nothing is deleted; the id lists are simply destroyed with the
    // inventory.
    if (!objects)
        return;
    // Taken out first: a deletion may come back here through the item's components.
    std::vector<ItemSlot> slots;
    slots.swap(slots_);
    for (const ItemSlot& slot : slots) {
        for (auto it = slot.items.rbegin(); it != slot.items.rend(); ++it)
            objects->deleteObject(*it, false);
    }
}

void Inventory::setOwner(GameObject* owner)
{
    // A null owner leaves -1, which never equals the hero id 0, so such an inventory never
    // announces pick-ups.
    ownerId_ = owner ? owner->getID() : NoItem;
}

void Inventory::forgetDeletedItems()
{
    // Walks the slots from the back so that eraseSlot, which shifts later slots down, never moves
    // a slot still to be visited.
    for (size_t i = slots_.size(); i-- > 0;) {
        std::vector<int>& items = slots_[i].items;
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [](int id) { return findItem(id) == nullptr; }),
                    items.end());
        if (items.empty())
            eraseSlot(i);
    }
    // Entries are reset to -1, not removed, so the equipment slot for that type stays available.
    for (auto& equipped : equipment_) {
        if (equipped.second != NoItem && !findItem(equipped.second))
            equipped.second = NoItem;
    }
}

void Inventory::queueInteraction(const std::string& action, GameObject* target)
{
    queueOwnerInteraction(ownerId_, action, target);
}

bool Inventory::announcesPickups() const
{
    // Only the inventory owned by object 0 announces, and only in GAMESTATE_RUNNING.
    return ownerId_ == 0 && CurrentGameState::get() == GAMESTATE_RUNNING;
}

void Inventory::pickupItem(GameObject* item, bool)
{
    requireItem(item, "pickupItem");
    forgetDeletedItems();
    // Told first, whatever becomes of the item: a weapon the weapon
    // inventory refuses still gives its clip to the ammunition.
    if (announcesPickups())
        LogDisplayManager::getSingleton()->addLine("Picked up " + displayNameOf(item) + ".");
    const int type = typeOf(item);
    // A weapon returns here without entering an item slot or queuing a Pickup, whatever
    // pickupWeapon decides.
    if (weapons_ && type == Item_Weapon) {
        weapons_->pickupWeapon(item);
        return;
    }
    if (weapons_ && type == Item_Ammo) {
        const int bulletType = item->getAttribute<int>(AttrWeaponBulletType);
        const int quantity = item->getAttribute<int>(AttrBulletQuantity);
        // The bullet type is narrowed to unsigned short for addAmmo; the ammunition object is then
        // deleted instead of being stored.
        weapons_->addAmmo(static_cast<unsigned short>(bulletType), quantity);
        ObjectManager::getSingleton().deleteObject(item->getID(), true);
        return;
    }
    const std::string name = displayNameOf(item);
    // Stacks by current display name: a second "Key" is appended to the existing "Key" slot and
    // becomes its shown item; a new name appends a slot at the end, leaving the selection where it
    // was.
    auto slot = std::find_if(slots_.begin(), slots_.end(),
                             [&name](const ItemSlot& s) { return s.name == name; });
    if (slot == slots_.end())
        slots_.push_back(ItemSlot{name, {item->getID()}});
    else
        slot->items.push_back(item->getID());
    queueInteraction("Pickup", item);
}

void Inventory::pickupAndEquipItem(GameObject* item, bool flag)
{
    requireItem(item, "pickupAndEquipItem");
    pickupItem(item, flag);
    const int type = typeOf(item);
    if (weapons_ && type == Item_Weapon) {
        if (WeaponInventory::WeaponSlot* slot = weapons_->findSlotByName(displayNameOf(item)))
            weapons_->selectWeapon(static_cast<unsigned>(slot->getIndex()));
        return;
    }
    if (weapons_ && type == Item_Ammo)
        return; // counted and on its way out of the world: nothing to wear
    // Only types registered with addEquipmentSlot can be equipped; otherwise the item stays merely
    // carried. An empty slot (-1) finds no previous item and skips the Unequip.
    auto equipped = equipment_.find(type);
    if (equipped == equipment_.end())
        return;
    if (GameObject* previous = findItem(equipped->second))
        queueInteraction("Unequip", previous);
    equipped->second = item->getID();
    queueInteraction("Equip", item);
}

void Inventory::addEquipmentSlot(int type)
{
    equipment_.emplace(type, NoItem);
}

GameObject* Inventory::getEquipped(int type)
{
    forgetDeletedItems();
    // With no item slots nothing counts as equipped, even if equipment_ still holds the id of a
    // live object.
    if (slots_.empty())
        return nullptr;
    auto equipped = equipment_.find(type);
    return equipped == equipment_.end() ? nullptr : findItem(equipped->second);
}

void Inventory::dropItem(GameObject* item, bool)
{
    requireItem(item, "dropItem");
    forgetDeletedItems();
    if (slots_.empty())
        return;
    const std::string name = displayNameOf(item);
    auto slot = std::find_if(slots_.begin(), slots_.end(),
                             [&name](const ItemSlot& s) { return s.name == name; });
    if (slot == slots_.end())
        return;
    // Only the slot of the item's current display name is searched, so an item renamed after
    // pick-up is not found here; dropAllItems still reaches it.
    auto position = std::find(slot->items.begin(), slot->items.end(), item->getID());
    if (position == slot->items.end())
        return;
    dropFromSlot(static_cast<size_t>(slot - slots_.begin()),
                 static_cast<size_t>(position - slot->items.begin()), item);
}

void Inventory::dropFromSlot(size_t slotIndex, size_t position, GameObject* item)
{
    std::vector<int>& items = slots_[slotIndex].items;
    // The id is erased before the interactions are queued, and an emptied slot is erased last,
    // after every use of items and slotIndex.
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(position));
    const int type = typeOf(item);
    // Item_Misc items never get an Unequip, even when equipment_ has an entry for that type
    // holding this id.
    if (type != Item_Misc) {
        auto equipped = equipment_.find(type);
        if (equipped != equipment_.end() && equipped->second == item->getID()) {
            equipped->second = NoItem;
            queueInteraction("Unequip", item);
        }
    }
    queueInteraction("Drop", item);
    if (items.empty())
        eraseSlot(slotIndex);
}

void Inventory::eraseSlot(size_t slotIndex)
{
    slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(slotIndex));
    // With slots A, B, C and C selected (2), erasing C leaves size 2, so wasLast holds and the
    // selection becomes 1 (B); erasing A instead also gives 1, keeping C; erasing B while B is
    // selected keeps 1, which now names C; erasing the only slot at 0 leaves 0.
    const size_t selected = static_cast<size_t>(selectedSlot_);
    const bool wasLast = slotIndex == slots_.size();
    if (slotIndex < selected || (slotIndex == selected && wasLast && slotIndex != 0))
        --selectedSlot_;
}

void Inventory::dropAllItems(bool)
{
    forgetDeletedItems();
    while (!slots_.empty()) {
        const int last = static_cast<int>(slots_.size()) - 1;
        // The clamp pulls an out-of-range selection into bounds; the loop guarantees last is at
        // least 0. Each pass removes one id, the shown last one, and emptied slots are erased, so
        // the loop ends.
        const size_t slot = static_cast<size_t>(std::clamp(selectedSlot_, 0, last));
        const size_t position = slots_[slot].items.size() - 1;
        GameObject* item = findItem(slots_[slot].items[position]);
        if (item) {
            dropFromSlot(slot, position, item);
        } else {
            slots_[slot].items.pop_back();
            if (slots_[slot].items.empty())
                eraseSlot(slot);
        }
    }
}

void Inventory::dropAllItemsOfType(int mask, bool)
{
    dropItemsOfType(mask, false);
}

void Inventory::destroyAllItemsOfType(int mask, bool)
{
    dropItemsOfType(mask, true);
}

void Inventory::dropItemsOfType(int mask, bool destroy)
{
    forgetDeletedItems();
    // Ids are gathered before any drop because dropping erases emptied slots and shifts indices. A
    // slot is judged by its first item only: with mask 6 and a first item of type 2 (6 & 2 = 2),
    // all its items are taken, whatever their own types.
    std::vector<int> chosen; // in dropping order
    for (const ItemSlot& slot : slots_) {
        // forgetDeletedItems leaves no empty slot, so front() has an element.
        GameObject* first = findItem(slot.items.front());
        if (first && (typeOf(first) & mask) != 0)
            chosen.insert(chosen.end(), slot.items.rbegin(), slot.items.rend());
    }
    for (int id : chosen) {
        GameObject* item = findItem(id);
        if (!item)
            continue;
        // Each id is searched across all slots again, since earlier drops may have removed slots
        // before it.
        for (size_t s = 0; s < slots_.size(); ++s) {
            std::vector<int>& items = slots_[s].items;
            auto position = std::find(items.rbegin(), items.rend(), id);
            if (position == items.rend())
                continue;
            // Converts the reverse iterator to a forward index: in items {7, 8, 9}, finding 8
            // gives rend() - position = 2, so position 1.
            dropFromSlot(s, static_cast<size_t>(items.rend() - position - 1), item);
            // Deletion follows dropFromSlot, so the Drop (and any Unequip) is queued for the item
            // first.
            if (destroy)
                ObjectManager::getSingleton().deleteObject(id, true);
            break;
        }
    }
}

int Inventory::getSelectedSlot()
{
    forgetDeletedItems();
    return selectedSlot_;
}

unsigned Inventory::getSlotCount()
{
    forgetDeletedItems();
    return static_cast<unsigned>(slots_.size());
}

GameObject* Inventory::getItem(int slot)
{
    forgetDeletedItems();
    if (slot < 0 || static_cast<size_t>(slot) >= slots_.size() || slots_[slot].items.empty())
        return nullptr;
    return findItem(slots_[slot].items.back());
}

int Inventory::getItemCount(int slot)
{
    forgetDeletedItems();
    if (slot < 0 || static_cast<size_t>(slot) >= slots_.size())
        return 0;
    return static_cast<int>(slots_[slot].items.size());
}

bool Inventory::isItemEquipped(GameObject* item)
{
    requireItem(item, "isItemEquipped");
    forgetDeletedItems();
    auto equipped = equipment_.find(typeOf(item));
    if (equipped == equipment_.end())
        return false;
    GameObject* worn = findItem(equipped->second);
    if (!worn)
        return false;
    // Names are compared, not ids: while one "Sword" is worn, a second "Sword" in the same slot
    // also reports true.
    const std::string name = displayNameOf(item);
    return displayNameOf(worn) == name &&
           std::any_of(slots_.begin(), slots_.end(),
                       [&name](const ItemSlot& s) { return s.name == name; });
}

} // namespace Wyrmhollow
