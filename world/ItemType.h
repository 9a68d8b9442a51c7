#pragma once

namespace Wyrmhollow {

// What an item is (the int under AttrItemType): one bit per kind, and masks
// over several kinds. Scripts see the same numbers in the table "enum".
enum ItemType
{
    Item_None = 0,
    Item_Weapon = 1,
    Item_Ammo = 2,
    Item_Shirt = 4,
    Item_Pants = 8,
    Item_LightSource = 16,
    Item_Misc = 32,
    Item_Hat = 64,
    Item_OffHand = 128,
    Item_All = 255,
    Item_NonClothes = 179, // Weapon, Ammo, LightSource, Misc, OffHand
    Item_Clothes = 76      // Shirt, Pants, Hat
};

} // namespace Wyrmhollow
