/*
 * Creates and frees the per-object item and weapon inventories as objects register and unregister,
 * and each frame mirrors object 0's inventories onto HUD elements built once in the constructor.
 * buildHud keeps pointers to every element in cells_, barSlots_ and the arrow markers, so update
 * only toggles visibility and writes through write and setPicture, which skip unchanged values.
 * update looks up the hero first; without one it hides everything and logs once, otherwise
 * updatePanel scrolls a four-cell window over the item slots and updateWeaponBar shows one icon
 * per weapon slot. The bar's slot order comes from a default-constructed WeaponInventory and is
 * read back by index from the hero's.
 */
#include "world/InventoryComponent.h"

#include "core/Attribute.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/ObjectManager.h"
#include "core/SettingsStore.h"
#include "gui/GUIManager.h"
#include "gui/ImageElement.h"
#include "gui/TextAlignment.h"
#include "gui/TextElement.h"
#include "world/CurrentGameState.h"
#include "world/GameStates.h"
#include "world/Inventory.h"
#include "world/WeaponInventory.h"

#include <OgreFrameListener.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>

#include <exception>

namespace Wyrmhollow {

namespace {

const char* const DefaultItemPicture = "ItemIcon_Default_GUI.png";
const char* const SelectedMarkerPicture = "InventorySelectedMarker_GUI.png";
const int PanelCells = 4;
// The hero's object id; only its inventories feed the HUD.
const int HeroId = 0;

// The screen height the bar is laid out for: the setting, or the game window
// when the setting is absent or gives no pixels.
int screenHeight()
{
    int height = 0;
    try {
        height = SettingsStore::getSingleton().getValue<int>("ScreenHeight");
    } catch (const std::exception&) {
        // Any std::exception from reading the setting counts as no height.
        height = 0;
    }
    if (height > 0)
        return height;
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    Ogre::RenderWindow* window = root ? root->getAutoCreatedWindow() : nullptr;
    // With neither setting nor window the height is 0, which puts the weapon bar at y = -90 in
    // buildHud.
    return window ? static_cast<int>(window->getHeight()) : 0;
}

} // namespace

InventoryComponent::InventoryComponent()
    : GameComponent("Inventory"), gui_(&GUIManager::getSingleton())
{
    buildHud();
}

InventoryComponent::~InventoryComponent() = default;

void InventoryComponent::buildHud()
{
    const Ogre::ColourValue white = Ogre::ColourValue::White;
    // The GUI keeps its elements from game to game: each is put back to its
    // first state here, whatever the previous game left.
    auto image = [this](const std::string& name, const std::string& picture, float x, float y,
                        bool visible) {
        ImageElement* element = gui_->createImageElement(name, picture, Ogre::Vector2(x, y), visible);
        // setPicture runs after the create call so that a reused element showing another picture
        // gets the requested one and is measured again.
        setPicture(element, picture);
        element->position_ = Ogre::Vector2(x, y);
        element->visible_ = visible;
        return element;
    };
    auto text = [this, &white](const std::string& name, int size, const std::string& value,
                               float x, float y, int alignment) {
        TextElement* element =
            gui_->createTextElement(name, size, value, Ogre::Vector2(x, y), alignment, white, -1);
        // The element's text and the cached value start equal, so write skips this text until it
        // changes.
        element->setText(value);
        element->visible_ = false;
        return TextOut{element, value};
    };

    leftMarker_ = image("InventoryLeftMarker", "InventoryLeftMarker.png", 5, 226, false);
    for (int j = 0; j < PanelCells; ++j) {
        const std::string n = std::to_string(j);
        // Cells sit 48 pixels apart: cell 2 has its item picture at (121, 220), its frame at (120,
        // 219) and its label "2:" at (141, 273).
        const float x = 48.0f * float(j);
        cellNames_.push_back({"1_InvEquipSlot_" + n, "2_InvSlot_" + n, "3_InvItem_" + n,
                              "InvSelMarker_" + n, "InvSlotText_" + n, "0_InvCount_" + n});
        // The reference into cellNames_ is used only before the next push_back, which could
        // reallocate the vector.
        const CellElementNames& names = cellNames_.back();
        CellOut cell;
        cell.item = image(names.item, DefaultItemPicture, 25 + x, 220, false);
        cell.slot = image(names.slot, "InventoryItemSlot_GUI.png", 24 + x, 219, true);
        cell.equipSlot = image(names.equipSlot, "InventoryEquippedSlot_GUI.png", 22 + x, 217, false);
        cell.count = text(names.count, 14, "", 62 + x, 257, ALIGN_RIGHT);
        cell.marker = image(names.marker, SelectedMarkerPicture, 30 + x, 278, false);
        cell.label = text(names.slotText, 12, n + ":", 45 + x, 273, ALIGN_CENTER);
        cells_.push_back(cell);
    }
    rightMarker_ = image("InventoryRightMarker", "InventoryRightMarker_GUI.png", 215, 226, false);

    // The bar sits 90 pixels above the bottom: with a height of 720 its icons are at y = 630 and
    // the ammunition text at 703.
    const int y = screenHeight() - 90;
    int x = 30;
    WeaponInventory layout; // read for its slot table only
    // Every slot has its place on the bar, the grenades too: whatever the
    // hero holds shows. (Next and previous selection still pass over the
    // slots outside the bar's cycle, see WeaponInventory.)
    for (unsigned i = 0; i < layout.getSlotCount(); ++i) {
        const WeaponInventory::WeaponSlot& slot = *layout.getSlot(i);
        // Each slot is as wide as its icon, and the next follows 10 pixels further: with width 64
        // the icon is at x = 30, the marker at 30 + 32 - 15 = 47, the clip text is centred at 62,
        // and the next slot starts at 104.
        const int w = slot.getIconWidth();
        const int h = w / 2;
        BarSlotOut out;
        // The position in this layout, later used to read the same slot of the hero's weapon
        // inventory.
        out.slotIndex = static_cast<int>(i);
        out.icon = image(slot.getIconElementName(), slot.getIconImage(), float(x), float(y), false);
        out.marker = image(slot.getMarkerElementName(), SelectedMarkerPicture, float(x + h - 15),
                           float(y + 28), false);
        // Only single-item slots get clip text; for the others clip.element stays null and the
        // updates skip it.
        if (slot.isSingleItem())
            out.clip = text(slot.getClipTextElementName(), 10, "", float(x + h), float(y + 53),
                            ALIGN_CENTER);
        barSlots_.push_back(out);
        x += w + 10;
    }
    ammoText_ = text("WeaponInventoryAmmoText", 10, "", 30, float(y + 73), ALIGN_LEFT);
}

void InventoryComponent::onObjectRegister(GameObject* object)
{
    const int id = object->getID();
    auto* inventory = new Inventory();
    inventory->setOwner(object);
    inventories_[id] = inventory;
    object->addAttribute(AttrInventory, inventory, false);
    // Every registered object gets a pick-up radius of 1.2 alongside its inventory.
    object->addAttribute(AttrItemPickupRadius, 1.2f, false);
    // The weapon inventory exists only when the attribute is present and true; linking it to the
    // item inventory sends picked-up weapons and ammunition there.
    if (object->attributeExists(AttrHasWeaponInventory) &&
        object->getAttribute<bool>(AttrHasWeaponInventory)) {
        auto* weapons = new WeaponInventory();
        weapons->setOwner(object);
        weaponInventories_[id] = weapons;
        object->addAttribute(AttrWeaponInventory, weapons, false);
        inventory->setWeaponInventory(weapons);
    }
}

void InventoryComponent::onObjectUnregister(GameObject* object)
{
    const int id = object->getID();
    auto inventory = inventories_.find(id);
    if (inventory != inventories_.end()) {
        Inventory* doomed = inventory->second;
        // The entry is erased before the delete: the Inventory destructor deletes carried items,
        // and if that reaches this component again the id is no longer found.
        inventories_.erase(inventory);
        delete doomed;
    }
    object->removeAttribute(AttrInventory);
    object->removeAttribute(AttrItemPickupRadius);
    auto weapons = weaponInventories_.find(id);
    if (weapons != weaponInventories_.end()) {
        // Deleted after the item inventory that held a pointer to it; its attribute is removed
        // only when it existed.
        WeaponInventory* doomed = weapons->second;
        weaponInventories_.erase(weapons);
        delete doomed;
        object->removeAttribute(AttrWeaponInventory);
    }
}

Inventory* InventoryComponent::getInventory(int objectId) const
{
    auto it = inventories_.find(objectId);
    return it == inventories_.end() ? nullptr : it->second;
}

WeaponInventory* InventoryComponent::getWeaponInventory(int objectId) const
{
    auto it = weaponInventories_.find(objectId);
    return it == weaponInventories_.end() ? nullptr : it->second;
}

void InventoryComponent::startWeaponInventoryTimer()
{
    weaponBarTimer_ = 2.0f;
}

void InventoryComponent::update(const Ogre::FrameEvent& evt)
{
    // The timer counts down by each frame's time, and the panel shows while it was positive at the
    // frame's start: showPanelFor(0.25) at 0.1 s per frame shows it for three frames (0.25, 0.15,
    // 0.05).
    if (panelTimer_ > 0.0f) {
        panelVisible_ = true;
        panelTimer_ -= evt.timeSinceLastFrame;
    } else {
        panelVisible_ = false;
    }
    const int state = CurrentGameState::get();
    weaponBarVisible_ = state == GAMESTATE_RUNNING || state == GAMESTATE_PAUSED;

    // The hero is looked up by id every frame: scripts and restarts delete it.
    ObjectManager* objects = ObjectManager::getSingletonPtr();
    // Needs both a live object 0 and an inventory registered for id 0; either missing hides the
    // HUD.
    Inventory* inventory = objects && objects->findObject(HeroId) ? getInventory(HeroId) : nullptr;
    if (!inventory) {
        // Logs on the first frame of each absence only; the flag is cleared once the hero is back.
        if (!reportedNoHero_)
            log("Inventory: no object 0 with an inventory; the inventory HUD stays hidden");
        reportedNoHero_ = true;
        hideHud();
        return;
    }
    reportedNoHero_ = false;
    updatePanel(*inventory);
    updateWeaponBar(getWeaponInventory(HeroId));
}

void InventoryComponent::updatePanel(Inventory& inventory)
{
    inventory.forgetDeletedItems();
    const int selected = inventory.getSelectedSlot();
    // The four-cell window moves only when the selection leaves it: from 0..3, selecting 5 gives
    // 2..5, and selecting 1 afterwards gives 1..4.
    if (selected < firstVisibleSlot_) {
        firstVisibleSlot_ = selected;
        lastVisibleSlot_ = selected + 3;
    } else if (selected > lastVisibleSlot_) {
        lastVisibleSlot_ = selected;
        firstVisibleSlot_ = selected - 3 < 0 ? 0 : selected - 3;
    }
    const int slotCount = static_cast<int>(inventory.getSlotCount());
    // The left arrow shows when slots lie before the window, the right one when slots lie after
    // it: with 6 slots and window 2..5 only the left shows.
    leftMarker_->visible_ = panelVisible_ && firstVisibleSlot_ > 0;
    rightMarker_->visible_ = panelVisible_ && slotCount > 0 && lastVisibleSlot_ < slotCount - 1;

    for (int j = 0; j < PanelCells; ++j) {
        CellOut& cell = cells_[j];
        // k may run past the last slot; getItem then returns null and the cell shows empty.
        const int k = firstVisibleSlot_ + j;
        GameObject* item = inventory.getItem(k);
        const bool hasItem = item != nullptr;
        const bool isSelected = hasItem && k == selected;
        const bool equipped = hasItem && inventory.isItemEquipped(item);
        const int count = hasItem ? inventory.getItemCount(k) : 0;
        std::string picture, label; // both empty without an item
        if (hasItem) {
            // An item without an image shows the default picture, and one without a display name
            // is labelled with its object name.
            picture = item->attributeExists(AttrItemImage)
                          ? item->getAttribute<std::string>(AttrItemImage)
                          : std::string(DefaultItemPicture);
            label = item->attributeExists(AttrDisplayName)
                        ? item->getAttribute<std::string>(AttrDisplayName)
                        : item->getAttribute<std::string>(AttrGameObjectName);
        }
        cell.item->visible_ = panelVisible_ && hasItem;
        setPicture(cell.item, picture);
        cell.slot->visible_ = panelVisible_ && equipped;
        cell.equipSlot->visible_ = panelVisible_ && equipped;
        // The count shows only for stacks of two or more.
        if (panelVisible_ && hasItem && count >= 2) {
            write(cell.count, std::to_string(count));
            cell.count.element->visible_ = true;
        } else {
            cell.count.element->visible_ = false;
        }
        cell.marker->visible_ = panelVisible_ && isSelected;
        // While the panel shows, every cell's label is written, an empty one for a cell without
        // item, so the text of a former item disappears.
        if (panelVisible_) {
            write(cell.label, label);
            cell.label.element->visible_ = true;
        } else {
            cell.label.element->visible_ = false;
        }
    }
}

void InventoryComponent::updateWeaponBar(WeaponInventory* weapons)
{
    // Without a weapon inventory every bar element and the ammunition text are hidden.
    if (!weapons) {
        for (BarSlotOut& out : barSlots_) {
            out.icon->visible_ = false;
            out.marker->visible_ = false;
            if (out.clip.element)
                out.clip.element->visible_ = false;
        }
        ammoText_.element->visible_ = false;
        return;
    }
    weapons->forgetDeletedWeapons();
    for (BarSlotOut& out : barSlots_) {
        // An empty slot gives a null weapon, which hides its icon and marker.
        const WeaponInventory::WeaponSlot& slot = *weapons->getSlot(out.slotIndex);
        GameObject* weapon = slot.back();
        out.icon->visible_ = weaponBarVisible_ && weapon;
        // A current slot left empty (the last mine laid) is marked no more.
        out.marker->visible_ = weaponBarVisible_ && weapon && weapons->isCurrent(out.slotIndex);
        if (!out.clip.element)
            continue;
        if (weaponBarVisible_ && slot.showsClipText()) {
            // Shows ammunition in the clip over clip size, e.g. "6/12"; a slot that shows clip
            // text but holds no weapon gets an empty text.
            write(out.clip, weapon ? std::to_string(weapon->getAttribute<int>(AttrWeaponClipAmmo)) +
                                         "/" +
                                         std::to_string(weapon->getAttribute<int>(AttrWeaponClipSize))
                                   : std::string());
            out.clip.element->visible_ = true;
        } else {
            out.clip.element->visible_ = false;
        }
    }
    ammoText_.element->visible_ = weaponBarVisible_;
    // The ammunition text is written even while hidden, so it is current when the bar reappears.
    write(ammoText_, weapons->getAmmoText());
}

void InventoryComponent::hideHud()
{
    leftMarker_->visible_ = false;
    rightMarker_->visible_ = false;
    for (CellOut& cell : cells_) {
        cell.item->visible_ = false;
        cell.slot->visible_ = false;
        cell.equipSlot->visible_ = false;
        cell.marker->visible_ = false;
        cell.count.element->visible_ = false;
        cell.label.element->visible_ = false;
    }
    // The weapon bar is hidden through the null branch of updateWeaponBar.
    updateWeaponBar(nullptr);
}

void InventoryComponent::write(TextOut& out, const std::string& text)
{
    // Compares with the last text written through here, not with the element's, so text set on the
    // element elsewhere is not replaced while the cache matches.
    if (out.text == text)
        return;
    out.text = text;
    out.element->setText(text);
}

void InventoryComponent::setPicture(ImageElement* element, const std::string& picture)
{
    // An unchanged name returns before the size reset, so the measured size is kept.
    if (element->pictureName_ == picture)
        return;
    element->pictureName_ = picture;
    element->size_ = Ogre::Vector2::ZERO; // measured again from the new picture
}

} // namespace Wyrmhollow
