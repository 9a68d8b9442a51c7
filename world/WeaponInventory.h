#pragma once
#include "core/Attribute.h"

#include <map>
#include <string>
#include <vector>

namespace Wyrmhollow {

class GameObject;

// The weapons an object carries: a fixed table of ten slots, one per kind of
// weapon, one of them current, and the ammunition as a count per bullet type.
// Selecting, equipping, dropping and reloading only queue "Pickup", "Equip",
// "Unequip", "Drop" and "Reload" interactions on the owner; the scripts do the
// visible work.
//
// Weapons are kept by object id: a weapon deleted elsewhere (by a script, at
// the world limit) leaves its slot at the next operation, and a throwable
// that leaves so is taken off its bullet type's count.
// The inventory owns its weapons: destroying it deletes those that still
// exist, slot by slot, last item first.
class WeaponInventory
{
public:
    class WeaponSlot
    {
    public:
        WeaponSlot(const std::string& name, bool singleItem, bool showsClipText, int iconWidth,
                   const std::string& iconImage, int index, bool inWeaponBar);

        const std::string& getName() const { return name_; }
        const std::string& getIconElementName() const { return iconElementName_; }
        const std::string& getIconImage() const { return iconImage_; }
        const std::string& getMarkerElementName() const { return markerElementName_; }
        const std::string& getClipTextElementName() const { return clipTextElementName_; }
        bool showsClipText() const { return showsClipText_; }
        bool isSingleItem() const { return singleItem_; }
        bool isInWeaponBar() const { return inWeaponBar_; }
        int getIconWidth() const { return iconWidth_; }
        int getIndex() const { return index_; }
        // The slot's weapon (its last item that still exists), or null.
        GameObject* back() const;
        // The ids of the slot's items, in the order they were added.
        const std::vector<int>& getItemIds() const { return items_; }

    private:
        friend class WeaponInventory;

        std::string name_;
        std::vector<int> items_;
        bool showsClipText_;
        bool singleItem_;
        int iconWidth_;
        int index_;
        bool inWeaponBar_;
        std::string iconElementName_;
        std::string iconImage_;
        std::string markerElementName_;
        std::string clipTextElementName_;
    };

    struct AmmoEntry
    {
        std::string name;
        int count = 0;
    };

    WeaponInventory();
    ~WeaponInventory();
    WeaponInventory(const WeaponInventory&) = delete;
    WeaponInventory& operator=(const WeaponInventory&) = delete;

    void setOwner(GameObject* owner);

    // Takes a weapon into the slot named by its AttrDisplayName. False when no
    // slot has the name, and for a second weapon of a single-item kind: that
    // one only gives its clip ammunition, the script "Utility_Item_PickedUp"
    // is called with (0, weapon) and nothing is queued. Otherwise queues
    // "Pickup"; the first weapon of an empty inventory is also selected.
    bool pickupWeapon(GameObject* item);

    // Makes a filled slot current, queuing "Unequip" of the old weapon (when
    // there is one) and "Equip" of the new; false for an empty slot or an
    // index outside the table. Re-selecting the current slot re-equips it.
    bool selectWeapon(unsigned index);
    // The next / previous filled slot of the weapon bar, wrapping round and
    // ending with the current one.
    void selectNextWeapon();
    void selectPreviousWeapon();

    GameObject* getCurrentWeapon() const;
    // The weapon of a kind (a WeaponClass number, not a slot position); null
    // for a number outside the classes or an empty slot.
    GameObject* getSpecificWeapon(int weaponClass) const;
    // The slot position of a weapon kind; -1 outside the classes.
    static int slotOfWeaponClass(int weaponClass);

    // One throwable of a kind (a WeaponClass number) leaves the hand: queues
    // "Unequip" of it, takes it off its slot and its count, and queues
    // "Equip" of the next one. False for single-item kinds and empty slots.
    bool removeOneOf(int weaponClass);
    bool removeOneOfCurrent();

    // True when the current weapon may be reloaded now (ammunition left, clip
    // not full, a reloadable single-item weapon that is not reloading).
    bool canReload();
    // Queues "Reload" of the current weapon when it can be reloaded.
    void requestReload();
    // Fills the current weapon's clip from its ammunition at once.
    void reload();
    // One step of a shell-by-shell reload (AttrWeaponReloadAmount rounds).
    void addAmmoToClip();
    bool clipFull() const;

    // Takes the last weapon off a slot, queuing "Unequip" (when current),
    // "Equip" of the next throwable (when current) and "Drop"; a throwable
    // dropped is taken off its count. Null for an empty slot or an index
    // outside the table.
    GameObject* dropWeapon(unsigned index);
    // One weapon of each slot, in table order.
    void dropAllWeapons();

    void addAmmo(unsigned short bulletType, int amount);
    // The count of a bullet type (a type never seen before counts 0).
    int getAmmoCount(unsigned short bulletType);

    // The last slot with the name, or null.
    WeaponSlot* findSlotByName(const std::string& name);
    WeaponSlot* getSlot(unsigned index);
    unsigned getSlotCount() const { return static_cast<unsigned>(slots_.size()); }
    int getCurrentSlot() const { return currentSlot_; }
    bool isCurrent(int index) const { return index == currentSlot_; }
    // True when no slot holds a weapon.
    bool isEmpty() const;

    // "<name>: <count> | " for each bullet type in display order.
    std::string getAmmoText();

    // Drops the ids of weapons that no longer exist (done by every operation
    // that changes or reads the slots' contents by position).
    void forgetDeletedWeapons();

private:
    AmmoEntry& ammo(unsigned short bulletType);
    void queue(const std::string& action, GameObject* target);
    bool removeOneOfSlot(unsigned index);
    // Moves rounds of the current weapon's bullet type into its clip: as
    // many as fit, or one reload step (AttrWeaponReloadAmount) of them.
    void moveAmmoIntoClip(bool oneStep);
    // A throwable leaves its stack: its bullet type's count falls by 1.
    void takeOffStack(int id);

    int ownerId_ = -1;
    std::vector<WeaponSlot> slots_;
    std::map<int, AmmoEntry> ammo_;
    std::vector<int> ammoDisplayOrder_;
    int currentSlot_ = 0;
    Attribute matchAttribute_ = AttrDisplayName;
    // The bullet type each throwable in a stack slot was counted under.
    std::map<int, unsigned short> stackBulletTypes_;
};

} // namespace Wyrmhollow
