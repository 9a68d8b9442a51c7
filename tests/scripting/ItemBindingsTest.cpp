// The inventories and the inventory component as scripts use them.
#include "core/ComponentManager.h"
#include "core/SettingsStore.h"
#include "tests/scripting/ScriptTestHost.h"
#include "world/InventoryComponent.h"

#include <gtest/gtest.h>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

// A hero with both inventories, items made by the scripts, and a record of
// the interactions queued on the hero.
const char* const ItemScript = R"(
function makeItem(name, itemType)
  local item = ObjectManager.instance:createObject()
  item:setString(enum.AttrDisplayName, name)
  item:setInt(enum.AttrItemType, itemType)
  return item
end

function makeWeapon(name, bullet, clip, size)
  local weapon = makeItem(name, enum.Item_Weapon)
  weapon:setInt(enum.AttrWeaponBulletType, bullet)
  weapon:setInt(enum.AttrWeaponClipAmmo, clip)
  weapon:setInt(enum.AttrWeaponClipSize, size)
  weapon:setInt(enum.AttrWeaponReloadAmount, 1)
  weapon:setBool(enum.AttrWeaponIsReloading, false)
  return weapon
end

function makeHero()
  local hero = ObjectManager.instance:createObject()
  hero:setBool(enum.AttrHasWeaponInventory, true)
  ComponentManager.instance:registerToComponent(hero, "Inventory")
  return hero
end

function queued(object)
  local list = object:getInteractionList(enum.AttrInteractionList)
  return list:size()
end
)";

// Each test gets a fresh host that has loaded ItemScript as "Items.out". That happens when the
// fixture is built, before SetUp stores the screen height.
class ItemBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override { SettingsStore::getSingleton().setValue("ScreenHeight", 768); }
    // Member construction loads the helper functions, so every test can call makeHero, makeItem,
    // makeWeapon and queued at once.
    ScriptTestHost host_{{{"Items.out", ItemScript}}};
};

} // namespace

TEST_F(ItemBindingsTest, ScriptsPickUpEquipAndDropThroughTheInventory)
{
    // The hero has only a hat slot. The cap is picked up and equipped, while the lamp is only
    // picked up.
    ASSERT_EQ(host_.run("hero = makeHero()\n"
                        "inv = hero:getInventory(enum.AttrInventory)\n"
                        "inv:addEquipmentSlot(enum.Item_Hat)\n"
                        "cap = makeItem('Cap', enum.Item_Hat)\n"
                        "inv:pickupAndEquipItem(cap, false)\n"
                        "inv:pickupItem(makeItem('Lamp', enum.Item_LightSource), false)\n"),
              "");
    // IDs are compared because the two Lua handles need not be the same userdata.
    EXPECT_EQ(host_.text("inv:getEquipped(enum.Item_Hat):getID() == cap:getID()"), "true");
    EXPECT_EQ(host_.number("queued(hero)"), 3); // Pickup, Equip, Pickup
    // Dropping by Item_Clothes still takes the hat off: the hat slot is empty afterwards.
    ASSERT_EQ(host_.run("inv:dropAllItemsOfType(enum.Item_Clothes, false)"), "");
    EXPECT_EQ(host_.text("inv:getEquipped(enum.Item_Hat)"), "nil");
    EXPECT_EQ(host_.number("queued(hero)"), 5); // Unequip, Drop
    // Destroying everything and then dropping everything adds only one queued interaction, taking
    // the count from 5 to 6.
    ASSERT_EQ(host_.run("inv:destroyAllItemsOfType(enum.Item_All, false)\n"
                        "inv:dropAllItems(false)"),
              "");
    EXPECT_EQ(host_.number("queued(hero)"), 6);
}

TEST_F(ItemBindingsTest, ScriptsReachWeaponsByTheirClass)
{
    // The AK-47 starts with 10 rounds in a clip of 30, and each weapon reloads one round at a
    // time.
    ASSERT_EQ(host_.run("hero = makeHero()\n"
                        "inv = hero:getInventory(enum.AttrInventory)\n"
                        "ak = makeWeapon('AK-47', enum.BULLET_762MM, 10, 30)\n"
                        "inv:pickupItem(ak, false)\n"
                        "inv:pickupItem(makeWeapon('Lawnmower', enum.BULLET_MELEE, 1, 1), false)\n"
                        "inv:pickupItem(makeWeapon('Grenade', enum.BULLET_GRENADE, 1, 1), false)\n"
                        "weapons = hero:getWeaponInventory(enum.AttrWeaponInventory)\n"),
              "");
    EXPECT_EQ(host_.text("weapons:getSpecificWeapon(enum.WEAPON_AK47):getID() == ak:getID()"), "true");
    // The first weapon picked up becomes the current one.
    EXPECT_EQ(host_.text("weapons:getCurrentWeapon():getID() == ak:getID()"), "true");
    // Although the clip is not full (10 of 30), canReload is false, and reload leaves the clip at
    // 10.
    EXPECT_EQ(host_.text("weapons:canReload()"), "false");
    EXPECT_EQ(host_.text("weapons:clipFull()"), "false");
    ASSERT_EQ(host_.run("weapons:reload()"), "");
    EXPECT_EQ(host_.number("ak:getInt(enum.AttrWeaponClipAmmo)"), 10);
    // One grenade is removed, but removing one of the current weapon (the AK-47) answers false.
    EXPECT_EQ(host_.text("weapons:removeOneOf(enum.WEAPON_GRENADE)"), "true");
    EXPECT_EQ(host_.text("weapons:removeOneOfCurrent()"), "false");
    ASSERT_EQ(host_.run("weapons:addAmmoToClip()\nweapons:dropAllWeapons()"), "");
    // After dropAllWeapons, no current weapon is left.
    EXPECT_EQ(host_.text("weapons:getCurrentWeapon()"), "nil");
}

TEST_F(ItemBindingsTest, TheInventoryComponentIsTheScriptsInstance)
{
    // The component instance is reachable and its timer starts even though no hero exists in this
    // test.
    EXPECT_EQ(host_.run("InventoryComponent.instance:startWeaponInventoryTimer()"), "");
    EXPECT_EQ(host_.text("InventoryComponent.instance == nil"), "false");
}

TEST_F(ItemBindingsTest, AMissingItemOrItemAttributeIsAScriptError)
{
    ASSERT_EQ(host_.run("hero = makeHero()"), "");
    // A plain object with no item attributes is refused when picked up, with a "not found" error.
    const std::string error = host_.run("local bare = ObjectManager.instance:createObject()\n"
                                        "hero:getInventory(enum.AttrInventory):pickupItem(bare, false)");
    EXPECT_NE(error.find("not found"), std::string::npos) << error;
    // Nil items are caught at the binding and reported as needing an item, so the calls fail as
    // script errors.
    for (const char* call : {"pickupItem(nil, false)", "pickupAndEquipItem(nil, true)"}) {
        const std::string nilError =
            host_.run(std::string("hero:getInventory(enum.AttrInventory):") + call);
        EXPECT_NE(nilError.find("needs an item"), std::string::npos) << call << ": " << nilError;
    }
}
