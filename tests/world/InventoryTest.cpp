// The item inventory on its own (no component): stacking, equipping,
// dropping, the hand-over to the weapon inventory and items deleted while held.
#include "core/NotificationService.h"
#include "gui/GUIManager.h"
#include "gui/LogDisplayManager.h"
#include "gui/TextElement.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/world/ItemTestObjects.h"
#include "world/BulletTypes.h"
#include "world/CurrentGameState.h"
#include "world/GameStates.h"
#include "world/Inventory.h"
#include "world/WeaponInventory.h"

#include <OgreFrameListener.h>
#include <gtest/gtest.h>

#include <memory>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

class InventoryTest : public ::testing::Test
{
protected:
    // The inventory is built by its member initialiser before SetUp runs, so the owner is created
    // here and handed to it afterwards.
    void SetUp() override
    {
        owner_ = objects_.createObject();
        inventory_->setOwner(owner_);
    }
    void TearDown() override
    {
        // The inventory goes first because it holds a pointer to the weapon inventory. Both go
        // before the ObjectManager singleton, because destroying an inventory deletes the objects
        // it still carries, as the last test shows.
        inventory_.reset();
        weapons_.reset();
        CurrentGameState::set(GAMESTATE_MAINMENU);
        ObjectManager::destroySingleton();
        NotificationService::destroySingleton();
    }

    void giveWeaponInventory()
    {
        // The WeaponInventory is owned by the fixture and only lent to the inventory through a raw
        // pointer.
        weapons_ = std::make_unique<WeaponInventory>();
        weapons_->setOwner(owner_);
        inventory_->setWeaponInventory(weapons_.get());
    }

    // The texts the on-screen message log shows, oldest first.
    std::vector<std::string> messageLines()
    {
        std::vector<std::string> lines;
        LogDisplayManager* messages = LogDisplayManager::getSingleton();
        // Lines are read by index from the log display, and each is resolved to its text element
        // through the GUI manager.
        for (unsigned i = 0; i < messages->getLineCount(); ++i)
            lines.push_back(
                GUIManager::getSingleton().getTextElement(messages->getElementNames()[i])->getText());
        return lines;
    }

    HeadlessOgre ogre_;
    ObjectManager& objects_ = ObjectManager::getSingleton();
    GameObject* owner_ = nullptr;
    std::unique_ptr<WeaponInventory> weapons_;
    std::unique_ptr<Inventory> inventory_ = std::make_unique<Inventory>();
};

} // namespace

TEST_F(InventoryTest, ItemsWithTheSameNameStackInOneSlot)
{
    GameObject* first = makeItem("Flashlight", Item_LightSource);
    GameObject* hat = makeItem("Cap", Item_Hat);
    GameObject* second = makeItem("Flashlight", Item_LightSource);
    // Items with the same display name form one stack: the flashlights share slot 0 and the cap
    // takes slot 1.
    inventory_->pickupItem(first);
    inventory_->pickupItem(hat);
    inventory_->pickupItem(second);

    ASSERT_EQ(inventory_->getSlotCount(), 2u);
    EXPECT_EQ(inventory_->getItemCount(0), 2);
    // A stack reports the item that was picked up into it most recently.
    EXPECT_EQ(inventory_->getItem(0), second);
    EXPECT_EQ(inventory_->getItemCount(1), 1);
    EXPECT_EQ(inventory_->getItem(1), hat);
    // Out-of-range indices, negative ones included, give null or a count of 0 rather than
    // throwing.
    EXPECT_EQ(inventory_->getItem(2), nullptr);
    EXPECT_EQ(inventory_->getItem(-1), nullptr);
    EXPECT_EQ(inventory_->getItemCount(7), 0);
    // One Pickup interaction is queued on the owner per item, in pickup order, whether or not the
    // item was stacked.
    EXPECT_EQ(takeInteractions(owner_),
              (std::vector<std::string>{on("Pickup", first), on("Pickup", hat), on("Pickup", second)}));
}

TEST_F(InventoryTest, EquippingASecondItemUnequipsTheFirstThenEquipsTheSecond)
{
    inventory_->addEquipmentSlot(Item_Shirt);
    GameObject* red = makeItem("Red shirt", Item_Shirt);
    GameObject* blue = makeItem("Blue shirt", Item_Shirt);
    inventory_->pickupAndEquipItem(red);
    // The slot already holds the red shirt, so it is unequipped before the blue one is equipped,
    // which gives the five interactions below.
    inventory_->pickupAndEquipItem(blue);

    EXPECT_EQ(inventory_->getEquipped(Item_Shirt), blue);
    EXPECT_TRUE(inventory_->isItemEquipped(blue));
    EXPECT_FALSE(inventory_->isItemEquipped(red));
    EXPECT_EQ(takeInteractions(owner_),
              (std::vector<std::string>{on("Pickup", red), on("Equip", red), on("Pickup", blue),
                                        on("Unequip", red), on("Equip", blue)}));
}

TEST_F(InventoryTest, AnItemWithoutEquipmentSlotIsCarriedButNotEquipped)
{
    GameObject* lamp = makeItem("Lamp", Item_LightSource);
    // No equipment slot takes a light source, so only the pickup happens and no Equip is queued.
    inventory_->pickupAndEquipItem(lamp);
    EXPECT_EQ(inventory_->getSlotCount(), 1u);
    EXPECT_EQ(inventory_->getEquipped(Item_LightSource), nullptr);
    EXPECT_EQ(takeInteractions(owner_), std::vector<std::string>{on("Pickup", lamp)});
}

TEST_F(InventoryTest, DroppingClothesLeavesTheRestAndUnequipsBeforeDropping)
{
    inventory_->addEquipmentSlot(Item_Shirt);
    GameObject* shirt = makeItem("Shirt", Item_Shirt);
    GameObject* lamp = makeItem("Lamp", Item_LightSource);
    inventory_->pickupAndEquipItem(shirt);
    inventory_->pickupItem(lamp);
    // Drains the interactions from the setup so that only those of the drop are compared.
    takeInteractions(owner_);

    // Item_Clothes covers the shirt but not the lamp, and the worn shirt is unequipped before it
    // is dropped.
    inventory_->dropAllItemsOfType(Item_Clothes);

    ASSERT_EQ(inventory_->getSlotCount(), 1u);
    EXPECT_EQ(inventory_->getItem(0), lamp);
    EXPECT_EQ(inventory_->getEquipped(Item_Shirt), nullptr);
    EXPECT_EQ(takeInteractions(owner_),
              (std::vector<std::string>{on("Unequip", shirt), on("Drop", shirt)}));
    EXPECT_NE(objects_.findObject(shirt->getID()), nullptr) << "dropped, not destroyed";
}

TEST_F(InventoryTest, DestroyingItemsOfATypeDropsThemAndDeletesThemAtTheEndOfTheFrame)
{
    GameObject* apple1 = makeItem("Apple", Item_Misc);
    GameObject* apple2 = makeItem("Apple", Item_Misc);
    GameObject* hat = makeItem("Hat", Item_Hat);
    const int id1 = apple1->getID(), id2 = apple2->getID();
    inventory_->pickupItem(apple1);
    inventory_->pickupItem(hat);
    inventory_->pickupItem(apple2);
    takeInteractions(owner_);

    // Both apples share one slot and are dropped newest first. They stay in the world until the
    // deferred deletions run.
    inventory_->destroyAllItemsOfType(Item_Misc);
    EXPECT_EQ(takeInteractions(owner_),
              (std::vector<std::string>{on("Drop", apple2), on("Drop", apple1)}));
    objects_.processDeferredDeletions(Ogre::FrameEvent());
    EXPECT_EQ(objects_.findObject(id1), nullptr);
    EXPECT_EQ(objects_.findObject(id2), nullptr);
    ASSERT_EQ(inventory_->getSlotCount(), 1u);
    EXPECT_EQ(inventory_->getItem(0), hat);
}

TEST_F(InventoryTest, DropAllItemsEndsAndDropsAnItemWhoseDisplayNameChanged)
{
    GameObject* key = makeItem("Key", Item_Misc);
    GameObject* map = makeItem("Map", Item_Misc);
    inventory_->pickupItem(key);
    inventory_->pickupItem(map);
    // The slot was keyed under "Key" at pickup, so after the rename the item no longer matches its
    // slot.
    key->setAttribute(AttrDisplayName, std::string("Rusty key"), false);
    takeInteractions(owner_);

    inventory_->dropItem(key); // its slot is no longer found by name
    // Nothing was removed, and no Drop was queued, as the interaction list below shows.
    EXPECT_EQ(inventory_->getSlotCount(), 2u);

    // dropAllItems works by slot rather than by name, so the renamed key is dropped too, and the
    // selection returns to slot 0.
    inventory_->dropAllItems();
    EXPECT_EQ(inventory_->getSlotCount(), 0u);
    EXPECT_EQ(inventory_->getSelectedSlot(), 0);
    EXPECT_EQ(takeInteractions(owner_),
              (std::vector<std::string>{on("Drop", key), on("Drop", map)}));
}

TEST_F(InventoryTest, EquippedMiscItemIsNotReportedOnceNoItemSlotIsLeft)
{
    inventory_->addEquipmentSlot(Item_Misc);
    GameObject* charm = makeItem("Charm", Item_Misc);
    inventory_->pickupAndEquipItem(charm);
    EXPECT_EQ(inventory_->getEquipped(Item_Misc), charm);
    inventory_->dropItem(charm);
    // Misc items are never unequipped by a drop, but nothing is carried.
    EXPECT_EQ(takeInteractions(owner_),
              (std::vector<std::string>{on("Pickup", charm), on("Equip", charm), on("Drop", charm)}));
    // No Unequip was queued, yet getEquipped gives null because the charm is no longer carried.
    EXPECT_EQ(inventory_->getEquipped(Item_Misc), nullptr);
}

TEST_F(InventoryTest, AmmunitionIsCountedQueuesNothingAndLeavesTheWorldAtTheEndOfTheFrame)
{
    giveWeaponInventory();
    GameObject* box = makeAmmo("9mm box", BULLET_9MM, 12);
    const int id = box->getID();
    // The box's rounds are added to the weapon inventory's 9mm count, and no slot is used.
    inventory_->pickupAndEquipItem(box);

    EXPECT_EQ(weapons_->getAmmoCount(BULLET_9MM), 32);
    EXPECT_TRUE(takeInteractions(owner_).empty());
    EXPECT_EQ(inventory_->getSlotCount(), 0u);
    // The box object outlives the pickup until the end-of-frame deletion pass.
    EXPECT_NE(objects_.findObject(id), nullptr);
    objects_.processDeferredDeletions(Ogre::FrameEvent());
    EXPECT_EQ(objects_.findObject(id), nullptr);
}

TEST_F(InventoryTest, WeaponsGoToTheWeaponInventoryOrAreStackedWithoutOne)
{
    GameObject* pistol = makeWeapon("Pistol 9mm", BULLET_9MM, 12, 12);
    inventory_->pickupItem(pistol);
    EXPECT_EQ(inventory_->getSlotCount(), 1u) << "no weapon inventory: an item like any other";
    EXPECT_EQ(takeInteractions(owner_), std::vector<std::string>{on("Pickup", pistol)});

    giveWeaponInventory();
    GameObject* shotgun = makeWeapon("Shotgun", BULLET_SHELL, 2, 2);
    // The shotgun goes to the weapon inventory, so the slot count stays at 1, which is the
    // pistol's slot.
    inventory_->pickupAndEquipItem(shotgun);
    EXPECT_EQ(inventory_->getSlotCount(), 1u);
    EXPECT_EQ(weapons_->getCurrentWeapon(), shotgun);
    // The first weapon is selected by the pick-up, and once more by the equip.
    EXPECT_EQ(takeInteractions(owner_),
              (std::vector<std::string>{on("Pickup", shotgun), on("Equip", shotgun),
                                        on("Unequip", shotgun), on("Equip", shotgun)}));
}

TEST_F(InventoryTest, EveryPickupByTheHeroInPlayIsAnnouncedFirst)
{
    // Announcements apply to object 0, so the test first checks that the owner has that id.
    ASSERT_EQ(owner_->getID(), 0);
    giveWeaponInventory();
    GameObject* cap = makeItem("Cap", Item_Hat);
    inventory_->pickupItem(cap); // in the menu: no message
    CurrentGameState::set(GAMESTATE_RUNNING);
    GameObject* lamp = makeItem("Lamp", Item_LightSource);
    GameObject* toy = makeWeapon("Water pistol", BULLET_9MM, 5, 5); // no slot takes it
    GameObject* box = makeAmmo("Shells", BULLET_SHELL, 8);
    inventory_->pickupItem(lamp);
    inventory_->pickupItem(toy);
    inventory_->pickupItem(box);

    // Refused or counted, every item the hero picks up is told of.
    EXPECT_EQ(messageLines(),
              (std::vector<std::string>{"Picked up Lamp.", "Picked up Water pistol.", "Picked up Shells."}));
    // The refused weapon and the counted ammo queue no interaction, and only the cap and the lamp
    // do.
    EXPECT_EQ(takeInteractions(owner_),
              (std::vector<std::string>{on("Pickup", cap), on("Pickup", lamp)}));
    EXPECT_NE(objects_.findObject(toy->getID()), nullptr) << "a refused weapon stays in the world";
}

TEST_F(InventoryTest, AnItemDeletedWhileHeldLeavesTheInventory)
{
    inventory_->addEquipmentSlot(Item_Shirt);
    GameObject* shirt = makeItem("Shirt", Item_Shirt);
    GameObject* coin1 = makeItem("Coin", Item_Misc);
    GameObject* coin2 = makeItem("Coin", Item_Misc);
    GameObject* lamp = makeItem("Lamp", Item_LightSource);
    const int lampId = lamp->getID(), coin2Id = coin2->getID();
    inventory_->pickupAndEquipItem(shirt);
    inventory_->pickupItem(coin1);
    inventory_->pickupItem(coin2);
    inventory_->pickupItem(lamp);
    takeInteractions(owner_);

    // Deleting held objects takes them out of the inventory: the worn shirt's equipment slot
    // empties and the coin stack shrinks to coin2.
    objects_.deleteObject(shirt->getID(), false);
    objects_.deleteObject(coin1->getID(), false);

    EXPECT_EQ(inventory_->getEquipped(Item_Shirt), nullptr);
    // The shirt's slot is gone, which leaves the coin stack and the lamp.
    ASSERT_EQ(inventory_->getSlotCount(), 2u);
    EXPECT_EQ(inventory_->getItemCount(0), 1);
    EXPECT_EQ(inventory_->getItem(0), coin2);
    inventory_->dropAllItems();
    EXPECT_EQ(takeInteractions(owner_),
              (std::vector<std::string>{on("Drop", coin2), on("Drop", lamp)}));

    // Destroying the inventory deletes what it still carries, and only that.
    inventory_->pickupItem(lamp);
    // coin2 was dropped earlier, so deleting it happens outside the inventory, and the lamp is the
    // only carried object when the inventory is destroyed.
    objects_.deleteObject(coin2Id, false);
    inventory_.reset();
    EXPECT_EQ(objects_.findObject(lampId), nullptr);
    // The owner survives because it is not one of the carried items.
    EXPECT_NE(objects_.findObject(owner_->getID()), nullptr);
}
