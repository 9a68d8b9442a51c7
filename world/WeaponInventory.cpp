/*
 * Holds a player's weapons as object IDs in ten fixed slots, together with the reserve ammo per
 * bullet type. Most operations first drop IDs whose objects no longer exist, so items deleted
 * elsewhere leave their slots, and a stacked item also takes its count off its ammo. Single-item
 * slots hold one weapon whose clip is fed from the reserve; the grenade and mine slots stack
 * items, each counting one toward its bullet type. Selecting, reloading, picking up and dropping
 * do not touch the weapon objects directly but queue owner interactions (Equip, Unequip, Reload,
 * Pickup, Drop) under the owner's ID.
 */
#include "world/WeaponInventory.h"

#include "core/Exceptions.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "scripting/ScriptManager.h"
#include "world/BulletTypes.h"
#include "world/OwnerInteraction.h"
#include "world/WeaponClasses.h"

#include <algorithm>

namespace Wyrmhollow {

namespace {

// Null when the object manager is gone or the ID is unknown; this is how deleted items are
// recognised.
GameObject* findItem(int id)
{
    ObjectManager* objects = ObjectManager::getSingletonPtr();
    return objects ? objects->findObject(id) : nullptr;
}

unsigned short bulletTypeOf(const GameObject* weapon)
{
    return static_cast<unsigned short>(weapon->getAttribute<int>(AttrWeaponBulletType));
}

// Slot positions of the weapon classes, in class order.
const int SlotOfClass[] = {
    0, // WEAPON_CHAINSAW: "Chainsaw"
    7, // WEAPON_LAWNMOWER: "Lawnmower"
    1, // WEAPON_PISTOL: "Pistol 9mm"
    2, // WEAPON_SHOTGUN: "Shotgun"
    4, // WEAPON_AASHOTGUN: "Auto Assault-12 Shotgun"
    5, // WEAPON_FLAMETHROWER: "Flamethrower"
    6, // WEAPON_ROCKETLAUNCHER: "Rocket Laucher"
    3, // WEAPON_AK47: "AK-47"
    8, // WEAPON_GRENADE: "Grenade"
    9, // WEAPON_MINE: "Mine"
};

} // namespace

WeaponInventory::WeaponSlot::WeaponSlot(const std::string& name, bool singleItem,
                                        bool showsClipText, int iconWidth,
                                        const std::string& iconImage, int index, bool inWeaponBar)
    : name_(name)
    , showsClipText_(showsClipText)
    , singleItem_(singleItem)
    , iconWidth_(iconWidth)
    , index_(index)
    , inWeaponBar_(inWeaponBar)
    , iconElementName_("WeapInv_" + name)
    , iconImage_(iconImage)
    , markerElementName_("WeapInvSelMark_" + name)
    , clipTextElementName_("ClipText_" + name)
{
}

GameObject* WeaponInventory::WeaponSlot::back() const
{
    // Items deleted since the last clean-up are passed over.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (GameObject* item = findItem(*it))
            return item;
    }
    return nullptr;
}

WeaponInventory::WeaponInventory()
{
    // Slots are made in index order, so each slot's index equals its position; Grenade is the only
    // slot outside the weapon bar, and Grenade and Mine are the slots that stack.
    slots_.emplace_back("Chainsaw", true, true, 46, "WeapInvChainsaw_GUI.png", 0, true);
    slots_.emplace_back("Pistol 9mm", true, true, 30, "WeapInvPistol9mm_GUI.png", 1, true);
    slots_.emplace_back("Shotgun", true, true, 63, "WeapInvShotgun_GUI.png", 2, true);
    slots_.emplace_back("AK-47", true, true, 67, "WeapInvAK47_GUI.png", 3, true);
    slots_.emplace_back("Auto Assault-12 Shotgun", true, true, 60, "WeapInvAutoShotgun_GUI.png",
                        4, true);
    slots_.emplace_back("Flamethrower", true, true, 58, "WeapInvFlameThrower_GUI.png", 5, true);
    slots_.emplace_back("Rocket Laucher", true, true, 49, "WeapInvRocketLauncher_GUI.png", 6,
                        true);
    slots_.emplace_back("Lawnmower", true, true, 46, "WeapInvLawnMower_GUI.png", 7, true);
    slots_.emplace_back("Grenade", false, true, 20, "WeapInvGrenade_GUI.png", 8, false);
    slots_.emplace_back("Mine", false, true, 28, "WeapInvMine_GUI.png", 9, true);

    // Only 9mm starts with reserve ammo (20).
    ammo_[BULLET_9MM] = {"9mm Bullet", 20};
    ammo_[BULLET_762MM] = {"7.62mm Bullet", 0};
    ammo_[BULLET_SHELL] = {"Shell", 0};
    ammo_[BULLET_GASOLINE] = {"Gasoline", 0};
    ammo_[BULLET_ROCKET] = {"Rocket", 0};
    ammo_[BULLET_GRENADE] = {"Grenade", 0};
    ammo_[BULLET_MINE] = {"Mine", 0};
    // The order in which getAmmoText lists the types.
    ammoDisplayOrder_ = {BULLET_9MM,    BULLET_SHELL,   BULLET_762MM, BULLET_GASOLINE,
                         BULLET_ROCKET, BULLET_GRENADE, BULLET_MINE};
}

WeaponInventory::~WeaponInventory()
{
    ObjectManager* objects = ObjectManager::getSingletonPtr();
    if (!objects)
        return;
    for (WeaponSlot& slot : slots_) {
        // Copied: a deletion may come back here through the item's components.
        const std::vector<int> items = slot.items_;
        slot.items_.clear();
        // Items are deleted last-picked first.
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            objects->deleteObject(*it, false);
    }
}

void WeaponInventory::setOwner(GameObject* owner)
{
    ownerId_ = owner ? owner->getID() : -1;
}

void WeaponInventory::forgetDeletedWeapons()
{
    for (WeaponSlot& slot : slots_) {
        for (auto it = slot.items_.begin(); it != slot.items_.end();) {
            if (findItem(*it)) {
                ++it;
                continue;
            }
            // A stacked item lost this way also takes its one count off its ammo.
            takeOffStack(*it);
            it = slot.items_.erase(it);
        }
    }
}

void WeaponInventory::takeOffStack(int id)
{
    auto stacked = stackBulletTypes_.find(id);
    if (stacked == stackBulletTypes_.end())
        return;
    AmmoEntry& entry = ammo(stacked->second);
    // Clamped so the count never drops below 0.
    entry.count = std::max(0, entry.count - 1);
    stackBulletTypes_.erase(stacked);
}

WeaponInventory::AmmoEntry& WeaponInventory::ammo(unsigned short bulletType)
{
    return ammo_[bulletType];
}

void WeaponInventory::queue(const std::string& action, GameObject* target)
{
    // With no owner, the ID passed on is -1.
    queueOwnerInteraction(ownerId_, action, target);
}

bool WeaponInventory::pickupWeapon(GameObject* item)
{
    if (!item)
        throwOgreException(0, "pickupWeapon needs an item", "WeaponInventory");
    forgetDeletedWeapons();
    // Read before the item is added, so the first weapon picked up into an empty inventory gets
    // selected.
    const bool wasEmpty = isEmpty();
    // The slot is found by comparing slot names with the item's attribute named by
    // matchAttribute_.
    WeaponSlot* slot = findSlotByName(item->getAttribute<std::string>(matchAttribute_));
    if (!slot)
        return false;
    // A second weapon for an occupied single slot is not kept: its clip goes into the reserve (a
    // pistol with 12 in its clip adds 12 rounds of its bullet type), the script is told, and false
    // is returned.
    if (slot->singleItem_ && slot->back()) {
        ammo(bulletTypeOf(item)).count += item->getAttribute<int>(AttrWeaponClipAmmo);
        ScriptManager::getSingleton()->callFunction("Utility_Item_PickedUp", 0, item);
        return false;
    }
    // Each stacked item adds one to its bullet type's count and is remembered with that type under
    // its ID, so its removal can take the count back.
    if (!slot->singleItem_) {
        const unsigned short bulletType = bulletTypeOf(item);
        ++ammo(bulletType).count;
        stackBulletTypes_[item->getID()] = bulletType;
    }
    slot->items_.push_back(item->getID());
    queue("Pickup", slot->back());
    if (wasEmpty)
        selectWeapon(static_cast<unsigned>(slot->index_));
    return true;
}

bool WeaponInventory::selectWeapon(unsigned index)
{
    forgetDeletedWeapons();
    if (index >= slots_.size())
        return false;
    GameObject* weapon = slots_[index].back();
    if (!weapon)
        return false;
    // The current weapon is unequipped first; selecting the current slot again queues Unequip and
    // Equip of the same item.
    if (GameObject* current = getCurrentWeapon())
        queue("Unequip", current);
    currentSlot_ = static_cast<int>(index);
    queue("Equip", weapon);
    return true;
}

void WeaponInventory::selectNextWeapon()
{
    forgetDeletedWeapons();
    const int count = static_cast<int>(slots_.size());
    // Steps from the slot after the current one round to the current one last, skipping empty
    // slots and those outside the weapon bar: from slot 8 of 10 it tries 9, 0, 1 and so on up to
    // 8.
    for (int step = 1; step <= count; ++step) {
        const WeaponSlot& slot = slots_[(currentSlot_ + step) % count];
        if (slot.inWeaponBar_ && slot.back()) {
            selectWeapon(static_cast<unsigned>(slot.index_));
            return;
        }
    }
}

void WeaponInventory::selectPreviousWeapon()
{
    forgetDeletedWeapons();
    const int count = static_cast<int>(slots_.size());
    for (int step = 1; step <= count; ++step) {
        // Adding count keeps the index non-negative: from slot 0, step 1 gives (0 - 1 + 10) % 10 =
        // 9.
        const WeaponSlot& slot = slots_[(currentSlot_ - step + count) % count];
        if (slot.inWeaponBar_ && slot.back()) {
            selectWeapon(static_cast<unsigned>(slot.index_));
            return;
        }
    }
}

GameObject* WeaponInventory::getCurrentWeapon() const
{
    return slots_[currentSlot_].back();
}

int WeaponInventory::slotOfWeaponClass(int weaponClass)
{
    // Classes outside chainsaw to mine give -1; inside, the table maps them, e.g. WEAPON_LAWNMOWER
    // (1) to slot 7 and WEAPON_AK47 (7) to slot 3.
    if (weaponClass < WEAPON_CHAINSAW || weaponClass > WEAPON_MINE)
        return -1;
    return SlotOfClass[weaponClass];
}

GameObject* WeaponInventory::getSpecificWeapon(int weaponClass) const
{
    const int slot = slotOfWeaponClass(weaponClass);
    return slot < 0 ? nullptr : slots_[slot].back();
}

bool WeaponInventory::removeOneOf(int weaponClass)
{
    const int slot = slotOfWeaponClass(weaponClass);
    return slot >= 0 && removeOneOfSlot(static_cast<unsigned>(slot));
}

bool WeaponInventory::removeOneOfCurrent()
{
    return removeOneOfSlot(static_cast<unsigned>(currentSlot_));
}

bool WeaponInventory::removeOneOfSlot(unsigned index)
{
    forgetDeletedWeapons();
    if (index >= slots_.size())
        return false;
    WeaponSlot& slot = slots_[index];
    GameObject* item = slot.back();
    // Only stacking slots give up one item this way; single-item and empty slots return false.
    if (slot.singleItem_ || !item)
        return false;
    queue("Unequip", item);
    // After forgetDeletedWeapons the last ID is the one back() returned.
    slot.items_.pop_back();
    takeOffStack(item->getID());
    if (GameObject* next = slot.back())
        queue("Equip", next);
    return true;
}

bool WeaponInventory::canReload()
{
    forgetDeletedWeapons();
    GameObject* weapon = getCurrentWeapon();
    if (!weapon)
        return false;
    // No reload without reserve ammo or with a full clip.
    if (ammo(bulletTypeOf(weapon)).count == 0 ||
        weapon->getAttribute<int>(AttrWeaponClipAmmo) ==
            weapon->getAttribute<int>(AttrWeaponClipSize))
        return false;
    const WeaponSlot& slot = slots_[currentSlot_];
    // Only a single-item slot that shows clip text reloads, and not while already reloading;
    // stacked throwables never do.
    if (slot.singleItem_ && slot.showsClipText_)
        return !weapon->getAttribute<bool>(AttrWeaponIsReloading);
    return false;
}

void WeaponInventory::requestReload()
{
    if (!canReload())
        return;
    GameObject* weapon = getCurrentWeapon();
    if (ammo(bulletTypeOf(weapon)).count > 0 &&
        weapon->getAttribute<int>(AttrWeaponClipSize) -
                weapon->getAttribute<int>(AttrWeaponClipAmmo) >
            0)
        queue("Reload", weapon);
}

void WeaponInventory::reload()
{
    moveAmmoIntoClip(false);
}

void WeaponInventory::addAmmoToClip()
{
    moveAmmoIntoClip(true);
}

void WeaponInventory::moveAmmoIntoClip(bool oneStep)
{
    forgetDeletedWeapons();
    GameObject* weapon = getCurrentWeapon();
    if (!weapon)
        return;
    const int clip = weapon->getAttribute<int>(AttrWeaponClipAmmo);
    const int room = weapon->getAttribute<int>(AttrWeaponClipSize) - clip;
    // Example: clip size 8 with 3 in the clip, reload amount 1 and reserve 10. One step moves 1 (4
    // in clip, 9 left), and a full reload wants 5 (8 in clip, 5 left). With only 2 in reserve, a
    // full reload moves 2 and the reserve drops to 0.
    const int wanted =
        oneStep ? std::min(weapon->getAttribute<int>(AttrWeaponReloadAmount), room) : room;
    AmmoEntry& entry = ammo(bulletTypeOf(weapon));
    const int moved = entry.count >= wanted ? wanted : entry.count;
    weapon->setAttribute(AttrWeaponClipAmmo, clip + moved, false);
    entry.count = entry.count >= wanted ? entry.count - wanted : 0;
}

bool WeaponInventory::clipFull() const
{
    GameObject* weapon = getCurrentWeapon();
    // False when no weapon is current.
    return weapon && weapon->getAttribute<int>(AttrWeaponClipAmmo) ==
                         weapon->getAttribute<int>(AttrWeaponClipSize);
}

GameObject* WeaponInventory::dropWeapon(unsigned index)
{
    forgetDeletedWeapons();
    if (index >= slots_.size())
        return nullptr;
    WeaponSlot& slot = slots_[index];
    GameObject* item = slot.back();
    if (!item)
        return nullptr;
    slot.items_.pop_back();
    takeOffStack(item->getID()); // a throwable leaves its count with it
    // Only when dropping from the current slot is the item unequipped and the slot's next item
    // equipped.
    if (isCurrent(static_cast<int>(index))) {
        queue("Unequip", item);
        if (GameObject* next = slot.back())
            queue("Equip", next);
    }
    queue("Drop", item);
    return item;
}

void WeaponInventory::dropAllWeapons()
{
    // Drops one item, the last living one, from each slot; stacking slots keep their other items.
    for (unsigned i = 0; i < slots_.size(); ++i)
        dropWeapon(i);
}

void WeaponInventory::addAmmo(unsigned short bulletType, int amount)
{
    ammo(bulletType).count += amount;
}

int WeaponInventory::getAmmoCount(unsigned short bulletType)
{
    return ammo(bulletType).count;
}

WeaponInventory::WeaponSlot* WeaponInventory::findSlotByName(const std::string& name)
{
    // Searched from the last slot back; null when no slot has the name.
    for (auto it = slots_.rbegin(); it != slots_.rend(); ++it) {
        if (it->name_ == name)
            return &*it;
    }
    return nullptr;
}

WeaponInventory::WeaponSlot* WeaponInventory::getSlot(unsigned index)
{
    return index < slots_.size() ? &slots_[index] : nullptr;
}

bool WeaponInventory::isEmpty() const
{
    // Empty when no slot holds a living item.
    return std::none_of(slots_.begin(), slots_.end(),
                        [](const WeaponSlot& slot) { return slot.back() != nullptr; });
}

std::string WeaponInventory::getAmmoText()
{
    std::string text;
    for (int type : ammoDisplayOrder_) {
        const AmmoEntry& entry = ammo(static_cast<unsigned short>(type));
        // Gives text such as "9mm Bullet: 20 | Shell: 0 | ...", each entry followed by " | ", the
        // last one included.
        text += entry.name + ": " + std::to_string(entry.count) + " | ";
    }
    return text;
}

} // namespace Wyrmhollow
