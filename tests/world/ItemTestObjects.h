/*
 * Builds inventory-test objects through the ObjectManager singleton and fills their attributes
 * with the last argument false. makeWeapon and makeAmmo both start from makeItem, so each object
 * has a display name and an item type before its weapon or ammunition fields are set.
 * takeInteractions reads and then empties an owner's interaction list, and on formats one expected
 * entry the same way, so a test can compare the two string vectors directly.
 */
#pragma once
// Items, weapons and owners for the inventory tests, and a reader of the
// interactions an owner has queued.
#include "core/Attribute.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "world/Interaction.h"
#include "world/InteractionList.h"
#include "world/ItemTypes.h"

#include <string>
#include <vector>

namespace Wyrmhollow::Testing {

// Each call creates a new object in the ObjectManager. Nothing here frees it, so it lives until
// the manager deletes its objects.
inline GameObject* makeItem(const std::string& name, int type)
{
    GameObject* item = ObjectManager::getSingleton().createObject();
    item->setAttribute(AttrDisplayName, name, false);
    item->setAttribute(AttrItemType, type, false);
    return item;
}

// Every weapon starts with AttrWeaponIsReloading false. The reload amount is 1 unless a test
// passes another.
inline GameObject* makeWeapon(const std::string& name, int bulletType, int clip, int clipSize,
                              int reloadAmount = 1)
{
    GameObject* weapon = makeItem(name, Item_Weapon);
    weapon->setAttribute(AttrWeaponBulletType, bulletType, false);
    weapon->setAttribute(AttrWeaponClipAmmo, clip, false);
    weapon->setAttribute(AttrWeaponClipSize, clipSize, false);
    weapon->setAttribute(AttrWeaponReloadAmount, reloadAmount, false);
    weapon->setAttribute(AttrWeaponIsReloading, false, false);
    return weapon;
}

inline GameObject* makeAmmo(const std::string& name, int bulletType, int quantity)
{
    GameObject* ammo = makeItem(name, Item_Ammo);
    ammo->setAttribute(AttrWeaponBulletType, bulletType, false);
    ammo->setAttribute(AttrBulletQuantity, quantity, false);
    return ammo;
}

// The owner's queued interactions as "<action> <target id>", in order; the
// list is emptied as the script component would.
inline std::vector<std::string> takeInteractions(GameObject* owner)
{
    // Assumes the owner already holds an interaction list; the pointer is used without a null
    // check.
    InteractionList* list = owner->getAttribute<InteractionList*>(AttrInteractionList);
    std::vector<std::string> out;
    for (int i = 0; i < list->size(); ++i) {
        GameObject* target = list->get(i)->getTarget();
        // A target that no longer exists is written as "gone" instead of an id, so a test can see
        // an interaction whose object was removed.
        out.push_back(list->get(i)->getAction() + " " +
                      (target ? std::to_string(target->getID()) : std::string("gone")));
    }
    // Because the list is cleared after reading, a second call returns only the interactions
    // queued since the first.
    list->clear();
    return out;
}

// Gives the string takeInteractions produces for a live target, e.g. on("use", item with id 3) is
// "use 3".
inline std::string on(const std::string& action, const GameObject* target)
{
    return action + " " + std::to_string(target->getID());
}

} // namespace Wyrmhollow::Testing
