// Inventory HUD figures: microseconds per InventoryComponent update with a
// full weapon bar (all ten slots filled, play state), with the item panel
// hidden and shown, and how many GUI texts an unchanged frame rewrites.
#include "core/ComponentManager.h"
#include "core/GameComponent.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "core/SettingsStore.h"
#include "gui/GUIManager.h"
#include "gui/TextElement.h"
#include "tests/support/HeadlessOgre.h"
#include "world/BulletTypes.h"
#include "world/CurrentGameState.h"
#include "world/GameStates.h"
#include "world/Inventory.h"
#include "world/InventoryComponent.h"
#include "world/ItemTypes.h"
#include "world/WeaponInventory.h"

#include <OgreFrameListener.h>
#include <OgreLogManager.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace Wyrmhollow;

namespace {

using Clock = std::chrono::steady_clock;

// Sorts a copy and returns the element at index size/2; with 15 batches that is index 7, the true
// middle.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Every item gets a bullet type and a clip holding 5 of 10 rounds, whatever its item type.
GameObject* makeItem(const std::string& name, int type, int bulletType)
{
    GameObject* item = ObjectManager::getSingleton().createObject();
    item->setAttribute(AttrDisplayName, name, false);
    item->setAttribute(AttrItemType, type, false);
    item->setAttribute(AttrWeaponBulletType, bulletType, false);
    item->setAttribute(AttrWeaponClipAmmo, 5, false);
    item->setAttribute(AttrWeaponClipSize, 10, false);
    return item;
}

// Microseconds per update, median of 15 batches of 1,000 updates.
double microsecondsPerUpdate(GameComponent& component)
{
    // Each batch times 1,000 updates and divides by 1,000, so one sample is the mean cost of an
    // update. The median of the 15 samples discards outlier batches.
    std::vector<double> batches;
    for (int b = 0; b < 15; ++b) {
        const auto t0 = Clock::now();
        for (int i = 0; i < 1000; ++i)
            component.runUpdate(Ogre::FrameEvent());
        batches.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() /
                          1000.0);
    }
    return median(batches);
}

// The texts of the HUD that an unchanged frame marks for a new layout.
int textsRewrittenByAnUnchangedFrame(GameComponent& component, const std::vector<TextElement*>& texts)
{
    // The first update brings every text up to date; after the flags are cleared, a second update
    // with nothing changed shows which texts it still marks dirty.
    component.runUpdate(Ogre::FrameEvent());
    for (TextElement* text : texts)
        text->dirty_ = false;
    component.runUpdate(Ogre::FrameEvent());
    return static_cast<int>(std::count_if(texts.begin(), texts.end(),
                                          [](TextElement* t) { return t->dirty_; }));
}

} // namespace

int main()
{
    Testing::HeadlessOgre ogre;
    Ogre::LogManager::getSingleton().getDefaultLog()->setLogDetail(Ogre::LL_LOW);
    SettingsStore::getSingleton().setValue("ScreenHeight", 720);
    // The game state is set to running before the hero is registered, so all measurements are
    // taken in the play state.
    CurrentGameState::set(GAMESTATE_RUNNING);

    GameObject* hero = ObjectManager::getSingleton().createObject();
    hero->setAttribute(AttrHasWeaponInventory, true, false);
    // The Inventory pointer read below is taken from the hero after this registration.
    ObjectManager::getSingleton().registerToComponents(hero, {"Inventory"});
    auto& component = *static_cast<InventoryComponent*>(
        ComponentManager::getSingleton().getComponent("Inventory"));
    Inventory* inventory = hero->getAttribute<Inventory*>(AttrInventory);
    // Ten weapons, one per weapon bar slot, all with the same bullet type.
    const char* weapons[] = {"Chainsaw", "Pistol 9mm", "Shotgun", "AK-47",
                             "Auto Assault-12 Shotgun", "Flamethrower", "Rocket Laucher",
                             "Lawnmower", "Grenade", "Mine"};
    for (const char* name : weapons)
        inventory->pickupItem(makeItem(name, Item_Weapon, BULLET_9MM));
    // Six misc items fill the item cells whose texts are checked below.
    for (int i = 0; i < 6; ++i)
        inventory->pickupItem(makeItem("Thing " + std::to_string(i), Item_Misc, 0));

    GUIManager& gui = GUIManager::getSingleton();
    // The checked texts are the ammo text, the clip text of each weapon bar slot holding a single
    // item, and each cell's count and slot text.
    std::vector<TextElement*> texts = {gui.getTextElement("WeaponInventoryAmmoText")};
    // A separate WeaponInventory, used only to read the slot layout and text element names.
    WeaponInventory layout;
    for (unsigned i = 0; i < layout.getSlotCount(); ++i) {
        const WeaponInventory::WeaponSlot& slot = *layout.getSlot(i);
        if (slot.isInWeaponBar() && slot.isSingleItem())
            texts.push_back(gui.getTextElement(slot.getClipTextElementName()));
    }
    for (const auto& cell : component.getCellNames()) {
        texts.push_back(gui.getTextElement(cell.count));
        texts.push_back(gui.getTextElement(cell.slotText));
    }

    std::printf("InventoryComponent::update, full weapon bar, 6 item slots (median of 15 x 1000):\n");
    // The order in which the two printf arguments run is unspecified, so either measurement may
    // come first.
    std::printf("  panel hidden: %.2f us per update; texts rewritten by an unchanged frame: %d of %zu\n",
                microsecondsPerUpdate(component), textsRewrittenByAnUnchangedFrame(component, texts),
                texts.size());
    // The panel is shown with a duration of 1e9, then both figures are taken again.
    component.showPanelFor(1e9f);
    std::printf("  panel shown:  %.2f us per update; texts rewritten by an unchanged frame: %d of %zu\n",
                microsecondsPerUpdate(component), textsRewrittenByAnUnchangedFrame(component, texts),
                texts.size());
    return 0;
}
