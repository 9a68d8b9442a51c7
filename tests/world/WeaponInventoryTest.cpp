// The weapon inventory: pick-up, selection, reloading, throwables, dropping
// and the ammunition line.
#include "core/NotificationService.h"
#include "scripting/ScriptManager.h"
#include "tests/platform/TestFiles.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/world/ItemTestObjects.h"
#include "world/BulletTypes.h"
#include "world/WeaponClasses.h"
#include "world/WeaponInventory.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

// Each test gets a new inventory whose owner is an object from the object manager, and
// `takeInteractions(owner_)` returns the Pickup, Equip, Unequip, Reload and Drop calls made on
// that owner since the last take, so tests take once to discard set-up noise.
class WeaponInventoryTest : public ::testing::Test
{
protected:
    // The owner is set before any pick-up, so the first Pickup and Equip are already recorded on
    // it.
    void SetUp() override
    {
        owner_ = objects_.createObject();
        weapons_->setOwner(owner_);
    }
    // The inventory goes first because its destruction deletes the objects it still carries (see
    // the last test), which needs the object manager still alive.
    void TearDown() override
    {
        weapons_.reset();
        ScriptManager::destroyInstance();
        ObjectManager::destroySingleton();
        NotificationService::destroySingleton();
    }

    // The result of `pickupWeapon` is dropped here; tests that care about it call `pickupWeapon`
    // directly.
    GameObject* pickup(GameObject* weapon)
    {
        weapons_->pickupWeapon(weapon);
        return weapon;
    }
    // Throwables are made with a clip and size of 1, and each one picked up adds one to its bullet
    // count, as the grenade and mine counts below show.
    GameObject* grenade() { return makeWeapon("Grenade", BULLET_GRENADE, 1, 1); }
    GameObject* mine() { return makeWeapon("Mine", BULLET_MINE, 1, 1); }

    // Members are built in declaration order, so the headless renderer exists before the object
    // manager singleton is fetched and the inventory is made.
    HeadlessOgre ogre_;
    ObjectManager& objects_ = ObjectManager::getSingleton();
    GameObject* owner_ = nullptr;
    // Held by pointer so that `TearDown` can destroy the inventory before the singletons it uses.
    std::unique_ptr<WeaponInventory> weapons_ = std::make_unique<WeaponInventory>();
};

} // namespace

// The first weapon is equipped straight away with no Unequip, because the hand was empty; a
// refused pick-up returns false and records nothing.
TEST_F(WeaponInventoryTest, TheFirstWeaponIsPickedUpAndEquippedWithoutUnequip)
{
    GameObject* shotgun = makeWeapon("Shotgun", BULLET_SHELL, 2, 2);
    EXPECT_TRUE(weapons_->pickupWeapon(shotgun));
    EXPECT_EQ(weapons_->getCurrentWeapon(), shotgun);
    EXPECT_EQ(weapons_->getCurrentSlot(), 2);
    EXPECT_EQ(takeInteractions(owner_),
              (std::vector<std::string>{on("Pickup", shotgun), on("Equip", shotgun)}));

    GameObject* saw = pickup(makeWeapon("Chainsaw", BULLET_MELEE, 1, 1));
    EXPECT_EQ(weapons_->getCurrentWeapon(), shotgun) << "later pick-ups do not change the hand";
    EXPECT_EQ(takeInteractions(owner_), std::vector<std::string>{on("Pickup", saw)});
    EXPECT_FALSE(weapons_->pickupWeapon(makeWeapon("Spoon", BULLET_MELEE, 0, 0)));
    EXPECT_TRUE(takeInteractions(owner_).empty());
}

// The script file defines the item hook, which appends "number:id;" to a Lua global, so the test
// can see what the inventory hands to the script.
TEST_F(WeaponInventoryTest, ASecondPistolGivesItsClipAndIsHandedToTheScript)
{
    TempFolder scripts("wh-items");
    writeFile(scripts / "Items.out",
              "pickedUp = ''\n"
              "function Utility_Item_PickedUp(number, item)\n"
              "  pickedUp = pickedUp .. number .. ':' .. item:getID() .. ';'\n"
              "end\n");
    // Registered so that the script manager can find `Items.out` when it loads.
    ogre_.addResourceLocation(scripts.path().string(), "FileSystem");

    GameObject* first = pickup(makeWeapon("Pistol 9mm", BULLET_9MM, 12, 12));
    takeInteractions(owner_);
    GameObject* second = makeWeapon("Pistol 9mm", BULLET_9MM, 7, 12);
    // A duplicate pistol is not kept: its clip goes to the ammunition and it is passed to the
    // script instead.
    EXPECT_FALSE(weapons_->pickupWeapon(second));

    // 27 is the 20 rounds of 9mm the inventory starts with (see the ammunition line test) plus the
    // second pistol's 7; the first pistol's 12 stay in its clip.
    EXPECT_EQ(weapons_->getAmmoCount(BULLET_9MM), 27);
    EXPECT_EQ(weapons_->getSpecificWeapon(WEAPON_PISTOL), first);
    EXPECT_TRUE(takeInteractions(owner_).empty());
    // The global is read after the pick-up, so it holds only what the hook wrote, here "0:"
    // followed by the second pistol's id.
    lua_State* L = ScriptManager::getSingleton()->getState();
    lua_getglobal(L, "pickedUp");
    EXPECT_EQ(std::string(lua_tostring(L, -1)), "0:" + std::to_string(second->getID()) + ";");
    lua_pop(L, 1);
}

// The shell count starts at 0, so `addAmmo` leaves exactly `rounds`. A reload moves the lesser of
// the free room and the rounds, e.g. 20 rounds into 3/12 gives 12 and 11 left. One `addAmmoToClip`
// step also caps at `reloadAmount`: 5 rounds into 2/8 with step 2 gives 4 and 3 left.
TEST_F(WeaponInventoryTest, ReloadingFillsTheClipFromTheAmmunition)
{
    struct Case
    {
        const char* what;
        bool stepwise; // addAmmoToClip instead of reload
        int rounds, clip, size, reloadAmount;
        int clipAfter, roundsAfter;
    };
    const Case cases[] = {
        {"reload with plenty", false, 20, 3, 12, 1, 12, 11},
        {"reload with too little", false, 5, 3, 12, 1, 8, 0},
        {"reload with exactly enough", false, 9, 3, 12, 1, 12, 0},
        {"reload with none", false, 0, 3, 12, 1, 3, 0},
        {"one step, capped by the room in the clip", true, 5, 7, 8, 2, 8, 4},
        {"one step of the reload amount", true, 5, 2, 8, 2, 4, 3},
        {"one step with too little", true, 1, 2, 8, 2, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A local inventory per case keeps the counts of one case out of the next; it shares the
        // fixture's owner.
        WeaponInventory weapons;
        weapons.setOwner(owner_);
        GameObject* gun = makeWeapon("Shotgun", BULLET_SHELL, c.clip, c.size, c.reloadAmount);
        weapons.pickupWeapon(gun);
        weapons.addAmmo(BULLET_SHELL, c.rounds);
        if (c.stepwise)
            weapons.addAmmoToClip();
        else
            weapons.reload();
        EXPECT_EQ(gun->getAttribute<int>(AttrWeaponClipAmmo), c.clipAfter);
        EXPECT_EQ(weapons.getAmmoCount(BULLET_SHELL), c.roundsAfter);
        // `clipFull` is true exactly when the clip has reached its size.
        EXPECT_EQ(weapons.clipFull(), c.clipAfter == c.size);
    }
}

// A reload needs a held weapon, rounds of its type, no reload under way, room in the clip, and a
// weapon that is not a throwable.
TEST_F(WeaponInventoryTest, AReloadIsAskedForOnlyWhenItCanHappen)
{
    EXPECT_FALSE(weapons_->canReload()) << "no weapon";
    GameObject* ak = pickup(makeWeapon("AK-47", BULLET_762MM, 10, 30));
    takeInteractions(owner_);
    // This request fails for lack of rounds and records nothing: the take after the later request
    // holds only one Reload.
    weapons_->requestReload();
    EXPECT_FALSE(weapons_->canReload()) << "no 7.62mm rounds";

    weapons_->addAmmo(BULLET_762MM, 40);
    ak->setAttribute(AttrWeaponIsReloading, true, false);
    EXPECT_FALSE(weapons_->canReload()) << "reloading already";
    ak->setAttribute(AttrWeaponIsReloading, false, false);
    EXPECT_TRUE(weapons_->canReload());
    weapons_->requestReload();
    EXPECT_EQ(takeInteractions(owner_), std::vector<std::string>{on("Reload", ak)});

    ak->setAttribute(AttrWeaponClipAmmo, 30, false);
    EXPECT_FALSE(weapons_->canReload()) << "clip full";

    // The grenade's clip of 0 does not matter: its pick-up alone makes the grenade count 1, which
    // the ASSERT checks so that the refusal below is not only for lack of rounds.
    pickup(makeWeapon("Grenade", BULLET_GRENADE, 0, 1));
    weapons_->selectWeapon(8);
    ASSERT_EQ(weapons_->getAmmoCount(BULLET_GRENADE), 1);
    EXPECT_FALSE(weapons_->canReload()) << "throwables are not reloaded";
}

// Next and previous wrap around the carried slots. Starting from the pistol, forward gives mine,
// saw, pistol, mine and back gives pistol, saw, mine, so the grenade slot never comes up in either
// direction.
TEST_F(WeaponInventoryTest, NextAndPreviousSelectionSkipEmptySlotsAndTheGrenades)
{
    GameObject* pistol = pickup(makeWeapon("Pistol 9mm", BULLET_9MM, 12, 12));
    pickup(grenade());
    GameObject* m = pickup(mine());
    GameObject* saw = pickup(makeWeapon("Chainsaw", BULLET_MELEE, 1, 1));
    takeInteractions(owner_);

    std::vector<GameObject*> forward, backward;
    for (int i = 0; i < 4; ++i) {
        weapons_->selectNextWeapon();
        forward.push_back(weapons_->getCurrentWeapon());
    }
    EXPECT_EQ(forward, (std::vector<GameObject*>{m, saw, pistol, m}));
    for (int i = 0; i < 3; ++i) {
        weapons_->selectPreviousWeapon();
        backward.push_back(weapons_->getCurrentWeapon());
    }
    EXPECT_EQ(backward, (std::vector<GameObject*>{pistol, saw, m}));
    takeInteractions(owner_);

    // Slot 8 holds the grenades; an empty slot or a slot out of range is refused and leaves the
    // current slot as it was.
    EXPECT_TRUE(weapons_->selectWeapon(8)) << "the grenade is chosen by its key only";
    EXPECT_FALSE(weapons_->selectWeapon(3)) << "empty slot";
    EXPECT_FALSE(weapons_->selectWeapon(10));
    EXPECT_EQ(weapons_->getCurrentSlot(), 8);
}

// With one weapon, the next one is the same weapon, which is still unequipped and equipped again.
TEST_F(WeaponInventoryTest, SelectingTheOnlyWeaponAgainReEquipsIt)
{
    GameObject* mower = pickup(makeWeapon("Lawnmower", BULLET_MELEE, 1, 1));
    takeInteractions(owner_);
    weapons_->selectNextWeapon();
    EXPECT_EQ(takeInteractions(owner_),
              (std::vector<std::string>{on("Unequip", mower), on("Equip", mower)}));
}

// A class not carried, and a class number out of range on either side, both give null.
TEST_F(WeaponInventoryTest, WeaponClassesNameTheirOwnWeapons)
{
    GameObject* ak = pickup(makeWeapon("AK-47", BULLET_762MM, 30, 30));
    GameObject* mower = pickup(makeWeapon("Lawnmower", BULLET_MELEE, 1, 1));
    GameObject* pistol = pickup(makeWeapon("Pistol 9mm", BULLET_9MM, 12, 12));
    GameObject* m = pickup(mine());
    EXPECT_EQ(weapons_->getSpecificWeapon(WEAPON_AK47), ak);
    EXPECT_EQ(weapons_->getSpecificWeapon(WEAPON_LAWNMOWER), mower);
    EXPECT_EQ(weapons_->getSpecificWeapon(WEAPON_PISTOL), pistol);
    EXPECT_EQ(weapons_->getSpecificWeapon(WEAPON_MINE), m);
    EXPECT_EQ(weapons_->getSpecificWeapon(WEAPON_SHOTGUN), nullptr);
    EXPECT_EQ(weapons_->getSpecificWeapon(-1), nullptr);
    EXPECT_EQ(weapons_->getSpecificWeapon(10), nullptr);
}

// Grenades stack in slot 8 with the last one picked up on top, so the held one is g3. Removing one
// while the grenade is held unequips the top and equips the one below it, whether it is removed by
// class or as the current weapon.
TEST_F(WeaponInventoryTest, ThrowablesAreCountedAndLeaveOneByOne)
{
    GameObject* g1 = pickup(grenade());
    GameObject* g2 = pickup(grenade());
    GameObject* g3 = pickup(grenade());
    EXPECT_EQ(weapons_->getAmmoCount(BULLET_GRENADE), 3);
    weapons_->selectWeapon(8);
    takeInteractions(owner_);

    EXPECT_TRUE(weapons_->removeOneOf(WEAPON_GRENADE));
    EXPECT_TRUE(weapons_->removeOneOfCurrent());
    EXPECT_EQ(takeInteractions(owner_),
              (std::vector<std::string>{on("Unequip", g3), on("Equip", g2), on("Unequip", g2),
                                        on("Equip", g1)}));
    // Removing the last grenade empties the slot: the count is 0 and the class lookup gives null,
    // so a further removal fails.
    EXPECT_TRUE(weapons_->removeOneOf(WEAPON_GRENADE));
    EXPECT_EQ(weapons_->getAmmoCount(BULLET_GRENADE), 0);
    EXPECT_EQ(weapons_->getSpecificWeapon(WEAPON_GRENADE), nullptr);
    EXPECT_FALSE(weapons_->removeOneOf(WEAPON_GRENADE));
    // No pistol is carried in this test, so this removal fails.
    EXPECT_FALSE(weapons_->removeOneOf(WEAPON_PISTOL)) << "a single-item kind";
}

// Dropping from slot 8 takes the top grenade and lowers the grenade count, and it unequips first
// only when that grenade is held.
TEST_F(WeaponInventoryTest, DroppingThrowablesKeepsTheirCountRight)
{
    pickup(makeWeapon("Pistol 9mm", BULLET_9MM, 12, 12)); // current
    GameObject* g1 = pickup(grenade());
    GameObject* g2 = pickup(grenade());
    GameObject* m1 = pickup(mine());
    takeInteractions(owner_);

    // Not current: nothing to unequip, but the grenade leaves the count.
    EXPECT_EQ(weapons_->dropWeapon(8), g2);
    EXPECT_EQ(weapons_->getAmmoCount(BULLET_GRENADE), 1);
    EXPECT_EQ(takeInteractions(owner_), std::vector<std::string>{on("Drop", g2)});

    weapons_->selectWeapon(8);
    takeInteractions(owner_);
    EXPECT_EQ(weapons_->dropWeapon(8), g1);
    EXPECT_EQ(weapons_->getAmmoCount(BULLET_GRENADE), 0);
    EXPECT_EQ(takeInteractions(owner_),
              (std::vector<std::string>{on("Unequip", g1), on("Drop", g1)}));
    // An emptied slot and a slot out of range both drop nothing and return null.
    EXPECT_EQ(weapons_->dropWeapon(8), nullptr);
    EXPECT_EQ(weapons_->dropWeapon(12), nullptr);

    // Dropping everything also clears the mine count; the objects stay in the object manager.
    weapons_->dropAllWeapons();
    EXPECT_EQ(weapons_->getAmmoCount(BULLET_MINE), 0);
    EXPECT_TRUE(weapons_->isEmpty());
    EXPECT_NE(objects_.findObject(m1->getID()), nullptr) << "dropped, not destroyed";
}

// Every entry ends in " | ", the empty inventory starts with 20 rounds of 9mm, and melee rounds
// are counted but never listed.
TEST_F(WeaponInventoryTest, TheAmmunitionLineListsEveryBulletTypeInDisplayOrder)
{
    EXPECT_EQ(weapons_->getAmmoText(), "9mm Bullet: 20 | Shell: 0 | 7.62mm Bullet: 0 | "
                                       "Gasoline: 0 | Rocket: 0 | Grenade: 0 | Mine: 0 | ");
    // Rocket rounds added directly and the picked-up mine both show in their fixed places on the
    // line.
    weapons_->addAmmo(BULLET_ROCKET, 3);
    weapons_->addAmmo(BULLET_MELEE, 5); // counted, but not on the line
    pickup(mine());
    EXPECT_EQ(weapons_->getAmmoText(), "9mm Bullet: 20 | Shell: 0 | 7.62mm Bullet: 0 | "
                                       "Gasoline: 0 | Rocket: 3 | Grenade: 0 | Mine: 1 | ");
}

// Objects deleted behind the inventory's back make their slots read as empty: the held pistol
// gives a null current weapon, and the grenade slot shows g1, the one below the deleted g2.
TEST_F(WeaponInventoryTest, AWeaponDeletedWhileHeldLeavesItsSlot)
{
    GameObject* pistol = pickup(makeWeapon("Pistol 9mm", BULLET_9MM, 12, 12));
    GameObject* g1 = pickup(grenade());
    GameObject* g2 = pickup(grenade());
    GameObject* saw = pickup(makeWeapon("Chainsaw", BULLET_MELEE, 1, 1));
    // The id is kept because `saw` no longer points to an object once the inventory is reset.
    const int sawId = saw->getID();
    objects_.deleteObject(pistol->getID(), false);
    objects_.deleteObject(g2->getID(), false);

    EXPECT_EQ(weapons_->getCurrentWeapon(), nullptr);
    EXPECT_EQ(weapons_->getSpecificWeapon(WEAPON_GRENADE), g1) << "the grenade below the deleted one";
    EXPECT_FALSE(weapons_->canReload());
    // With no current weapon, reload does nothing and dropping from slot 1 gives null.
    weapons_->reload();
    EXPECT_EQ(weapons_->dropWeapon(1), nullptr);
    // Only after forgetting the deleted weapons does the grenade count fall from 2 to 1.
    weapons_->forgetDeletedWeapons();
    EXPECT_EQ(weapons_->getAmmoCount(BULLET_GRENADE), 1);
    takeInteractions(owner_);
    // Nothing is held, so selecting the next weapon equips the saw with no Unequip before it.
    weapons_->selectNextWeapon();
    EXPECT_EQ(weapons_->getCurrentWeapon(), saw);
    EXPECT_EQ(takeInteractions(owner_), std::vector<std::string>{on("Equip", saw)});

    weapons_.reset(); // deletes what it still carries
    EXPECT_EQ(objects_.findObject(sawId), nullptr);
}
