#pragma once
#include "core/ScriptEnum.h"

// Kinds of inventory item (bit flags) and the masks that group them.
// Scripts read these constants in the table "enum" (see core/ScriptEnum.h).
#define WH_ENUM_ITEM_TYPES(X) \
    X(Item_None, 0) \
    X(Item_Weapon, 1) \
    X(Item_Ammo, 2) \
    X(Item_Shirt, 4) \
    X(Item_Pants, 8) \
    X(Item_LightSource, 16) \
    X(Item_Misc, 32) \
    X(Item_Hat, 64) \
    X(Item_OffHand, 128) \
    X(Item_All, 255) \
    X(Item_NonClothes, 179) \
    X(Item_Clothes, 76)

namespace Wyrmhollow {

enum ItemType : int
{
    WH_ENUM_ITEM_TYPES(WH_ENUMERATOR)
};

} // namespace Wyrmhollow
