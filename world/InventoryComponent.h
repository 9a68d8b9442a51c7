#pragma once
#include "core/GameComponent.h"

#include <map>
#include <string>
#include <vector>

namespace Wyrmhollow {

class GUIManager;
class Inventory;
class TextElement;
class WeaponInventory;
struct ImageElement;

// The "Inventory" component: gives every registered object an item inventory
// (AttrInventory) and, when its AttrHasWeaponInventory is true, a weapon
// inventory (AttrWeaponInventory); frees both, with the items they carry,
// when the object leaves.
//
// It also draws the inventory part of the HUD from the inventories of object
// 0 (the hero): a four-cell item panel at the top left (hidden: nothing shows
// it) and the weapon bar along the bottom, visible while the game runs or is
// paused. The HUD elements are made (or, after a restart, reset) when the
// component is constructed. A frame that changes nothing writes no text.
// Without an object 0 registered here the HUD is hidden and the update logs
// that once (again after the hero has come and gone).
class InventoryComponent : public GameComponent
{
public:
    // The GUI element names of one panel cell j.
    struct CellElementNames
    {
        std::string equipSlot; // "1_InvEquipSlot_" + j
        std::string slot;      // "2_InvSlot_" + j
        std::string item;      // "3_InvItem_" + j
        std::string marker;    // "InvSelMarker_" + j
        std::string slotText;  // "InvSlotText_" + j
        std::string count;     // "0_InvCount_" + j
    };

    InventoryComponent();
    // Frees the component's own tables only: the inventories of objects
    // still registered stay with them.
    ~InventoryComponent() override;

    void onObjectRegister(GameObject* object) override;
    void onObjectUnregister(GameObject* object) override;
    void update(const Ogre::FrameEvent& evt) override;

    // Called after every weapon choice; the weapon bar follows the game state.
    void startWeaponInventoryTimer();

    // The inventories of a registered object (null when there is none).
    Inventory* getInventory(int objectId) const;
    WeaponInventory* getWeaponInventory(int objectId) const;

    const std::vector<CellElementNames>& getCellNames() const { return cellNames_; }
    int getFirstVisibleSlot() const { return firstVisibleSlot_; }
    int getLastVisibleSlot() const { return lastVisibleSlot_; }
    bool isPanelVisible() const { return panelVisible_; }
    bool isWeaponBarVisible() const { return weaponBarVisible_; }

    // Shows the item panel for the given seconds (nothing in the game calls
    // this yet).
    void showPanelFor(float seconds) { panelTimer_ = seconds; }

private:
    // What the update writes to: the elements, looked up once, and the texts
    // last written, so an unchanged frame writes none.
    struct TextOut
    {
        TextElement* element = nullptr;
        std::string text;
    };
    struct CellOut
    {
        ImageElement* equipSlot;
        ImageElement* slot;
        ImageElement* item;
        ImageElement* marker;
        TextOut count;
        TextOut label;
    };
    struct BarSlotOut
    {
        int slotIndex;
        ImageElement* icon;
        ImageElement* marker;
        TextOut clip; // none for a stack slot
    };

    void buildHud();
    void updatePanel(Inventory& inventory);
    void updateWeaponBar(WeaponInventory* weapons);
    void hideHud();
    static void write(TextOut& out, const std::string& text);
    static void setPicture(ImageElement* element, const std::string& picture);

    std::vector<CellElementNames> cellNames_;
    int firstVisibleSlot_ = 0;
    int lastVisibleSlot_ = 3;
    bool panelVisible_ = false;
    float panelTimer_ = 0.0f;
    bool weaponBarVisible_ = false;
    float weaponBarTimer_ = 0.0f;
    std::map<int, Inventory*> inventories_;
    std::map<int, WeaponInventory*> weaponInventories_;
    GUIManager* gui_;

    ImageElement* leftMarker_ = nullptr;
    ImageElement* rightMarker_ = nullptr;
    std::vector<CellOut> cells_;
    std::vector<BarSlotOut> barSlots_;
    TextOut ammoText_;
    bool reportedNoHero_ = false;
};

} // namespace Wyrmhollow
