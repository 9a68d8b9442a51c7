#pragma once
// Every list of constants in the table "enum", in registration order.
//
// To give scripts new constants, declare their list beside the code that uses
// them (see core/ScriptEnum.h), include its header here and add one line
// G(list, "name prefix") below; the prefix is put before each Lua name
// ("Light::" for Ogre's light types, empty otherwise). A Lua name must be
// unique across all lists.
#include "components/CollisionGroups.h"
#include "components/MouseButtons.h"
#include "components/MovementModes.h"
#include "components/PlayTypes.h"
#include "core/Attribute.h"
#include "graphics/LightTypes.h"
#include "world/BulletTypes.h"
#include "world/DamageTypes.h"
#include "world/GamePhases.h"
#include "world/GameStates.h"
#include "world/InteractionSides.h"
#include "world/ItemTypes.h"
#include "world/ObjectTypes.h"
#include "world/ShootModes.h"
#include "world/WeaponClasses.h"

#define WH_SCRIPT_ENUM_GROUPS(G) \
    G(WH_ENUM_INTERACTION_SIDES, "") \
    G(WH_ENUM_ATTRIBUTES, "") \
    G(WH_ENUM_MOVEMENT_MODES, "") \
    G(WH_ENUM_MOUSE_BUTTONS, "") \
    G(WH_ENUM_OBJECT_TYPES, "") \
    G(WH_ENUM_ITEM_TYPES, "") \
    G(WH_ENUM_COLLISION_GROUPS, "") \
    G(WH_ENUM_SHOOT_MODES, "") \
    G(WH_ENUM_BULLET_TYPES, "") \
    G(WH_ENUM_DAMAGE_TYPES, "") \
    G(WH_ENUM_LIGHT_TYPES, "Light::") \
    G(WH_ENUM_GAME_STATES, "") \
    G(WH_ENUM_GAME_PHASES, "") \
    G(WH_ENUM_WEAPON_CLASSES, "") \
    G(WH_ENUM_PLAY_TYPES, "")
