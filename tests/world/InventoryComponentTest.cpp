// The inventory component without a window: inventories given and freed with
// their items, the HUD's layout and rules, and a hero that is missing.
#include "core/ComponentManager.h"
#include "core/NotificationService.h"
#include "core/SettingsStore.h"
#include "gui/GUIManager.h"
#include "gui/ImageElement.h"
#include "gui/TextElement.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/LogCapture.h"
#include "tests/world/ItemTestObjects.h"
#include "world/BulletTypes.h"
#include "world/CurrentGameState.h"
#include "world/GameStates.h"
#include "world/Inventory.h"
#include "world/InventoryComponent.h"
#include "world/WeaponInventory.h"

#include <OgreFrameListener.h>
#include <gtest/gtest.h>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

// Layout positions in the tests below are checked against this height, which SetUp stores in the
// settings before any test fetches the component.
const int ScreenHeight = 768;
// 768 - 90 = 678 is the y of the weapon bar's icons. The selection marks, clip texts and ammo line
// sit 28, 53 and 73 pixels below it.
const int BarY = ScreenHeight - 90;
// Object 0 is where the component looks for the hero. The tests expect this line once each time
// the hero's inventory goes missing, not once per frame.
const char* const NoHeroLine =
    "LUA: Inventory: no object 0 with an inventory; the inventory HUD stays hidden";

class InventoryComponentTest : public ::testing::Test
{
protected:
    void SetUp() override { SettingsStore::getSingleton().setValue("ScreenHeight", ScreenHeight); }
    void TearDown() override
    {
        // The game state is set through a static call and is not reset along with the singletons,
        // so it is put back to the main menu here for the next test.
        CurrentGameState::set(GAMESTATE_MAINMENU);
        ObjectManager::destroySingleton();
        ComponentManager::destroySingleton();
        NotificationService::destroySingleton();
    }

    InventoryComponent& component()
    {
        // Looked up by the name "Inventory" and cast without a check, so this relies on that name
        // belonging to an InventoryComponent.
        return *static_cast<InventoryComponent*>(
            ComponentManager::getSingleton().getComponent("Inventory"));
    }
    GameObject* makeHero(bool withWeapons = true)
    {
        GameObject* hero = objects_.createObject();
        // Set before registration because the component reads it when the object joins. The box in
        // the first test never gets this attribute, and it ends up with no weapon inventory.
        hero->setAttribute(AttrHasWeaponInventory, withWeapons, false);
        objects_.registerToComponents(hero, {"Inventory"});
        return hero;
    }
    // A default FrameEvent carries zero elapsed time, so frame() refreshes the HUD without
    // advancing any timer, such as the panel's.
    void frame() { component().update(Ogre::FrameEvent()); }
    ImageElement* image(const std::string& name) { return gui_.getImageElement(name); }
    TextElement* text(const std::string& name) { return gui_.getTextElement(name); }

    HeadlessOgre ogre_;
    GUIManager& gui_ = GUIManager::getSingleton();
    ObjectManager& objects_ = ObjectManager::getSingleton();
};

} // namespace

TEST_F(InventoryComponentTest, RegisteredObjectsGetInventoriesThatLeaveWithTheirItems)
{
    GameObject* hero = makeHero();
    GameObject* box = objects_.createObject();
    box->setAttribute(AttrItemPickupRadius, 3.0f, false); // a script's preset wins
    objects_.registerToComponents(box, {"Inventory"});
    // The 1.2 default that the hero gets below is not applied over a radius that was already set.
    EXPECT_FLOAT_EQ(box->getAttribute<float>(AttrItemPickupRadius), 3.0f);

    // A hero made with the default withWeapons gets a weapon inventory and the default pickup
    // radius of 1.2.
    ASSERT_TRUE(hero->attributeExists(AttrWeaponInventory));
    EXPECT_FLOAT_EQ(hero->getAttribute<float>(AttrItemPickupRadius), 1.2f);
    EXPECT_FALSE(box->attributeExists(AttrWeaponInventory));
    Inventory* boxInventory = box->getAttribute<Inventory*>(AttrInventory);
    EXPECT_EQ(boxInventory, component().getInventory(box->getID()));

    GameObject* gun = makeWeapon("Shotgun", BULLET_SHELL, 2, 2);
    boxInventory->pickupItem(gun);
    EXPECT_EQ(boxInventory->getSlotCount(), 1u) << "without weapon inventory, stacked as an item";
    GameObject* saw = makeWeapon("Chainsaw", BULLET_MELEE, 1, 1);
    hero->getAttribute<Inventory*>(AttrInventory)->pickupItem(saw);
    const int gunId = gun->getID(), sawId = saw->getID();

    // Leaving the component takes the inventory, both of its attributes and the carried shotgun
    // with it. The ids were saved beforehand because the objects are gone afterwards.
    ComponentManager::getSingleton().unregisterFromComponent(box, "Inventory");
    EXPECT_EQ(objects_.findObject(gunId), nullptr);
    EXPECT_FALSE(box->attributeExists(AttrInventory));
    EXPECT_FALSE(box->attributeExists(AttrItemPickupRadius));
    EXPECT_EQ(component().getInventory(box->getID()), nullptr);

    // The hero is object 0, so once it is deleted the weapon inventory lookup for id 0 comes back
    // empty, and the chainsaw it carried is deleted with it.
    objects_.deleteObject(hero->getID(), false);
    EXPECT_EQ(objects_.findObject(sawId), nullptr);
    EXPECT_EQ(component().getWeaponInventory(0), nullptr);
}

TEST_F(InventoryComponentTest, DeletingAllObjectsFreesCarriedItemsWhateverTheirIds)
{
    GameObject* early = makeItem("Lamp", Item_LightSource); // id below its owner's
    GameObject* hero = makeHero();
    GameObject* late = makeItem("Cap", Item_Hat);
    GameObject* grenade = makeWeapon("Grenade", BULLET_GRENADE, 1, 1);
    Inventory* inventory = hero->getAttribute<Inventory*>(AttrInventory);
    inventory->pickupItem(early);
    inventory->pickupItem(late);
    inventory->pickupItem(grenade);

    const int heroId = hero->getID();
    // Carried items are freed whether their id is lower than the owner's (the lamp) or higher (the
    // cap and the grenade), and the component forgets every registration.
    objects_.deleteAllObjects();
    EXPECT_EQ(component().getInventory(heroId), nullptr);
    EXPECT_TRUE(component().getRegisteredObjects().empty());
    EXPECT_EQ(objects_.createObject()->getID(), 0) << "every object went";
}

TEST_F(InventoryComponentTest, WithoutAHeroInventoryTheUpdateHidesTheHudAndLogsOnce)
{
    // In the running state with no object at all, the first two frames together log the missing
    // hero only once.
    CurrentGameState::set(GAMESTATE_RUNNING);
    frame();
    frame();
    GameObject* stranger = objects_.createObject(); // object 0, not registered here
    frame();
    // Still one line after three frames, including a frame where an unregistered object 0 exists.
    // The lookup also writes none of the invalid-id messages seen in the Interaction tests.
    EXPECT_EQ(ogre_.gameLog().count(NoHeroLine), 1u);
    EXPECT_FALSE(ogre_.gameLog().containsText("Invalid object id"));

    // Registered without AttrHasWeaponInventory, object 0 has an inventory but no weapon
    // inventory, so the hero is found while the ammo line stays hidden.
    objects_.registerToComponents(stranger, {"Inventory"});
    frame();
    EXPECT_FALSE(text("WeaponInventoryAmmoText")->visible_) << "no weapon inventory";
    // Losing the hero again logs a second line on the next frame, and the frame after that adds
    // none.
    objects_.deleteObject(stranger->getID(), false);
    frame();
    frame();
    EXPECT_EQ(ogre_.gameLog().count(NoHeroLine), 2u);
    EXPECT_FALSE(image("WeapInv_Chainsaw")->visible_);
}

TEST_F(InventoryComponentTest, TheWeaponBarIsLaidOutFromTheSlotTable)
{
    // Fetched only so that the component exists and its HUD elements are in place before the
    // lookups.
    component();
    struct Expected
    {
        const char* name;
        int x, width;
        bool clipText;
    };
    // Each slot starts 10 pixels after the previous one ends: for example, Chainsaw spans 30 to 76
    // and the pistol starts at 86. Grenade and Mine have no clip text.
    const Expected bar[] = {
        {"Chainsaw", 30, 46, true},     {"Pistol 9mm", 86, 30, true},
        {"Shotgun", 126, 63, true},     {"AK-47", 199, 67, true},
        {"Auto Assault-12 Shotgun", 276, 60, true}, {"Flamethrower", 346, 58, true},
        {"Rocket Laucher", 414, 49, true}, {"Lawnmower", 473, 46, true},
        {"Grenade", 529, 20, false},    {"Mine", 559, 28, false},
    };
    for (const Expected& e : bar) {
        SCOPED_TRACE(e.name);
        const std::string name = e.name;
        EXPECT_EQ(image("WeapInv_" + name)->position_, Ogre::Vector2(e.x, BarY));
        // The mark sits at the slot's centre less 15. For Chainsaw that is 30 + 46 / 2 - 15 = 38,
        // at y 678 + 28 = 706.
        EXPECT_EQ(image("WeapInvSelMark_" + name)->position_,
                  Ogre::Vector2(e.x + e.width / 2 - 15, BarY + 28));
        // Clip text is centred on the slot: for Chainsaw, x is 30 + 23 = 53 and y is 731.
        if (e.clipText)
            EXPECT_EQ(text("ClipText_" + name)->position_, Ogre::Vector2(e.x + e.width / 2, BarY + 53));
        else
            EXPECT_THROW(text("ClipText_" + name), std::runtime_error);
    }
    // 559 + 28 / 2 - 15 = 558, the loop's formula worked out for Mine.
    EXPECT_EQ(image("WeapInvSelMark_Mine")->position_.x, 558);
    EXPECT_EQ(image("WeapInv_Grenade")->pictureName_, "WeapInvGrenade_GUI.png");
    // The ammo line is left-aligned with the first slot, at x 30 and y 751.
    EXPECT_EQ(text("WeaponInventoryAmmoText")->position_, Ogre::Vector2(30, BarY + 73));
}

TEST_F(InventoryComponentTest, TheWeaponBarShowsInPlayAndPauseOnly)
{
    GameObject* hero = makeHero();
    Inventory* inventory = hero->getAttribute<Inventory*>(AttrInventory);
    // The pistol is the first weapon picked up and becomes the current one, so its selection mark
    // shows and the mine's does not.
    inventory->pickupItem(makeWeapon("Pistol 9mm", BULLET_9MM, 9, 12));
    inventory->pickupItem(makeWeapon("Mine", BULLET_MINE, 1, 1));

    struct Case
    {
        int state;
        bool visible;
    };
    const Case cases[] = {{GAMESTATE_RUNNING, true},  {GAMESTATE_PAUSED, true},
                          {GAMESTATE_MAINMENU, false}, {GAMESTATE_HERODEAD, false},
                          {GAMESTATE_NAMEINPUT, false}};
    // Visibility follows the state set here on the next frame, and only the running and paused
    // states show the bar.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        CurrentGameState::set(c.state);
        frame();
        EXPECT_EQ(component().isWeaponBarVisible(), c.visible);
        EXPECT_EQ(image("WeapInv_Pistol 9mm")->visible_, c.visible);
        EXPECT_EQ(image("WeapInvSelMark_Pistol 9mm")->visible_, c.visible) << "current";
        EXPECT_EQ(image("WeapInv_Mine")->visible_, c.visible);
        EXPECT_FALSE(image("WeapInvSelMark_Mine")->visible_);
        // No shotgun is carried, so its icon stays hidden, while its clip text still follows the
        // bar with an empty text.
        EXPECT_FALSE(image("WeapInv_Shotgun")->visible_) << "empty slot";
        EXPECT_EQ(text("ClipText_Pistol 9mm")->visible_, c.visible);
        EXPECT_EQ(text("ClipText_Shotgun")->visible_, c.visible);
        EXPECT_EQ(text("WeaponInventoryAmmoText")->visible_, c.visible);
    }
    // The clip text reads as clip ammo over capacity, here the 9 and 12 passed to makeWeapon.
    EXPECT_EQ(text("ClipText_Pistol 9mm")->getText(), "9/12");
    EXPECT_EQ(text("ClipText_Shotgun")->getText(), "");
    // Every ammo type is listed in a fixed order, and each entry is followed by " | ", the last
    // one included.
    EXPECT_EQ(text("WeaponInventoryAmmoText")->getText(),
              "9mm Bullet: 20 | Shell: 0 | 7.62mm Bullet: 0 | Gasoline: 0 | Rocket: 0 | "
              "Grenade: 0 | Mine: 1 | ");
}

TEST_F(InventoryComponentTest, AnUnchangedFrameRewritesNoText)
{
    GameObject* hero = makeHero();
    GameObject* pistol = makeWeapon("Pistol 9mm", BULLET_9MM, 12, 12);
    hero->getAttribute<Inventory*>(AttrInventory)->pickupItem(pistol);
    CurrentGameState::set(GAMESTATE_RUNNING);
    // A long panel timer keeps the panel and its cell texts shown through both frames, so they are
    // part of the comparison.
    component().showPanelFor(100.0f);
    frame();

    std::vector<TextElement*> texts = {text("ClipText_Pistol 9mm"), text("ClipText_Chainsaw"),
                                       text("WeaponInventoryAmmoText")};
    for (const auto& cell : component().getCellNames()) {
        texts.push_back(text(cell.count));
        texts.push_back(text(cell.slotText));
    }
    for (TextElement* t : texts)
        t->dirty_ = false; // as the text canvas leaves them after drawing
    // A frame with nothing changed is expected to leave every flag cleared, which means the
    // component writes only texts whose content differs.
    frame();
    for (TextElement* t : texts)
        EXPECT_FALSE(t->dirty_) << t->getText();

    // Only the clip changes: its text is rewritten to 11/12 while the reserve ammo line is left
    // untouched.
    pistol->setAttribute(AttrWeaponClipAmmo, 11, false);
    frame();
    EXPECT_TRUE(text("ClipText_Pistol 9mm")->dirty_);
    EXPECT_EQ(text("ClipText_Pistol 9mm")->getText(), "11/12");
    EXPECT_FALSE(text("WeaponInventoryAmmoText")->dirty_);
}

TEST_F(InventoryComponentTest, PanelCellsShowTheCarriedItems)
{
    GameObject* hero = makeHero(false);
    Inventory* inventory = hero->getAttribute<Inventory*>(AttrInventory);
    // Only hats get an equipment slot, and this hero has no weapon inventory.
    inventory->addEquipmentSlot(Item_Hat);
    GameObject* cap = makeItem("Cap", Item_Hat);
    // Only the cap is given an image; the coins fall back to the default icon checked further
    // down.
    cap->setAttribute(AttrItemImage, std::string("InventoryItemSlot_GUI.png"), false);
    inventory->pickupAndEquipItem(cap);
    inventory->pickupItem(makeItem("Coin", Item_Misc));
    // The two coins share a name, so they share slot 1 with a count of 2, and the stone takes slot
    // 2.
    inventory->pickupItem(makeItem("Coin", Item_Misc));
    GameObject* unnamedLabel = makeItem("Stone", Item_Misc);
    inventory->pickupItem(unnamedLabel);
    unnamedLabel->removeAttribute(AttrDisplayName); // the label falls back to the object name

    frame();
    // The panel stays hidden even though the cells are filled in, and pictures are set while
    // nothing shows.
    EXPECT_FALSE(component().isPanelVisible()) << "nothing shows the panel by itself";
    EXPECT_FALSE(image("3_InvItem_0")->visible_);
    EXPECT_FALSE(image("2_InvSlot_0")->visible_);
    EXPECT_EQ(image("3_InvItem_0")->pictureName_, "InventoryItemSlot_GUI.png");

    // One second of display time. The zero-time frame() that follows shows the panel without using
    // up any of that time.
    component().showPanelFor(1.0f);
    frame();
    ASSERT_TRUE(component().isPanelVisible());
    EXPECT_TRUE(image("3_InvItem_0")->visible_);
    EXPECT_TRUE(image("1_InvEquipSlot_0")->visible_) << "the cap is worn";
    EXPECT_FALSE(image("1_InvEquipSlot_1")->visible_);
    // The selection marker sits on slot 0, the slot selected at the start.
    EXPECT_TRUE(image("InvSelMarker_0")->visible_);
    EXPECT_FALSE(image("InvSelMarker_1")->visible_);
    EXPECT_FALSE(text("0_InvCount_0")->visible_) << "one cap: no count";
    EXPECT_TRUE(text("0_InvCount_1")->visible_);
    EXPECT_EQ(text("0_InvCount_1")->getText(), "2");
    EXPECT_EQ(text("InvSlotText_1")->getText(), "Coin");
    EXPECT_EQ(text("InvSlotText_2")->getText(), unnamedLabel->getAttribute<std::string>(AttrGameObjectName));
    EXPECT_EQ(image("3_InvItem_1")->pictureName_, "ItemIcon_Default_GUI.png");
    // Cells past the three used slots are hidden and blanked.
    EXPECT_FALSE(image("3_InvItem_3")->visible_) << "no fourth slot";
    EXPECT_EQ(image("3_InvItem_3")->pictureName_, "");
    EXPECT_EQ(text("InvSlotText_3")->getText(), "");
    // With only three slots, neither the left marker nor the right marker shows.
    EXPECT_FALSE(image("InventoryLeftMarker")->visible_);
    EXPECT_FALSE(image("InventoryRightMarker")->visible_);

    Ogre::FrameEvent second = Ogre::FrameEvent();
    second.timeSinceLastFrame = 1.0f;
    // An elapsed time of 1.0 matches the 1.0 given to showPanelFor and ends the timer. The
    // following frame() then applies the hidden state.
    component().update(second); // the timer runs out during this frame
    frame();
    EXPECT_FALSE(component().isPanelVisible());
    EXPECT_FALSE(text("InvSlotText_1")->visible_);
}

TEST_F(InventoryComponentTest, ARestartPutsTheHudBackToItsFirstState)
{
    GameObject* hero = makeHero();
    hero->getAttribute<Inventory*>(AttrInventory)
        ->pickupItem(makeWeapon("Pistol 9mm", BULLET_9MM, 9, 12));
    CurrentGameState::set(GAMESTATE_RUNNING);
    frame();
    ASSERT_TRUE(image("WeapInv_Pistol 9mm")->visible_);
    ASSERT_EQ(text("ClipText_Pistol 9mm")->getText(), "9/12");

    // Both singletons are destroyed while the GUIManager stays up. The GUI elements therefore
    // survive, and the new component has to put them back in their first state.
    ObjectManager::destroySingleton();
    ComponentManager::destroySingleton();
    component(); // the next game's components
    EXPECT_FALSE(image("WeapInv_Pistol 9mm")->visible_);
    EXPECT_FALSE(text("ClipText_Pistol 9mm")->visible_);
    EXPECT_EQ(text("ClipText_Pistol 9mm")->getText(), "");
    // The reset state shows the empty slot frames again, along with placeholder slot labels such
    // as "2:".
    EXPECT_TRUE(image("2_InvSlot_0")->visible_);
    EXPECT_EQ(text("InvSlotText_2")->getText(), "2:");
}
