#include "tests/content/PlayerGame.h"

#include "core/Attribute.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "scripting/ScriptManager.h"
#include "tests/support/LogCapture.h"
#include "world/WeaponInventory.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <stdexcept>

namespace Wyrmhollow::Testing {

namespace {

// No level file: the hero alone on the ground plane. The stand-ins keep
// what hit them.
const char* const StandIns = R"(
function GetCurrentLevel() return "" end
StandInHits = {}
function Create_StandIn()
  local z = ObjectManager.instance:createObject()
  z:setString(enum.AttrScriptPrefix, "Zombie")
  z:setString(enum.AttrDisplayName, "Stand-in")
  z:setInt(enum.AttrObjectType, enum.OBJECT_ZOMBIE)
  z:setString(enum.AttrMeshName, "zombie.mesh")
  z:setVector3(enum.AttrPosition, Vector3(0, 0, 0))
  z:setInt(enum.AttrCollisionType, enum.COLLISION_ENEMYHARD)
  z:setInt(enum.AttrCollidesWith, enum.COLLISION_PROJECTILE)
  z:setBool(enum.AttrPhysicsIsKinematicBody, true)
  z:setBool(enum.AttrIsInterestedOfNearestGameObjects, true)
  z:setFloat(enum.AttrQueryRadius, 1.0)
  local c = stringvector()
  for _, n in ipairs({"SceneNode", "Mesh", "Physics", "Script"}) do c:push_back(n) end
  ObjectManager.instance:registerToComponents(z, c)
  return z
end
function Zombie_GetInteractionTargetList(z)
  local a = stringvector()
  a:push_back("Attack")
  a:push_back("ObjectEnteredQueryRadius")
  return a
end
function Zombie_Attack_Target(source, z)
  local low, high = 10, 10
  if source:attributeExists(enum.AttrMinDamage) then low = source:getInt(enum.AttrMinDamage) end
  if source:attributeExists(enum.AttrMaxDamage) then high = source:getInt(enum.AttrMaxDamage) end
  local damage = math.random(low, high)
  z:setInt(enum.AttrHitPoints, z:getInt(enum.AttrHitPoints) - damage)
  table.insert(StandInHits, {zombie = z:getID(), damage = damage, low = low, high = high})
end
function Zombie_Attack_Source(z, target) end
function Zombie_ObjectEnteredQueryRadius_Source(z, target) end
function Zombie_ObjectEnteredQueryRadius_Target(source, z) end
function StandIn_Count(id, field)
  local n = 0
  for _, hit in ipairs(StandInHits) do
    if hit.zombie == id then n = n + (field and hit[field] or 1) end
  end
  return n
end
function StandIn_AllInRange()
  for _, hit in ipairs(StandInHits) do
    if hit.low <= 0 or hit.damage < hit.low or hit.damage > hit.high then return 0 end
  end
  return 1
end
)";

} // namespace

PlayerGame::PlayerGame()
{
    // The definitions, including the GetCurrentLevel that returns an empty name, must be in place
    // before playUntilRunning starts the game, so they come first.
    game_.runLua(StandIns);
    game_.playUntilRunning();
    // The start weapon's pick-up and equip are handed out in the next frame.
    frames(2);
}

GameObject* PlayerGame::hero()
{
    return object(0);
}

GameObject* PlayerGame::object(int id)
{
    return ObjectManager::getSingleton().findObject(id);
}

WeaponInventory& PlayerGame::weapons()
{
    // Precondition: object 0 exists and carries an AttrWeaponInventory pointer; the reference is
    // taken straight from that pointer.
    return *hero()->getAttribute<WeaponInventory*>(AttrWeaponInventory);
}

void PlayerGame::frames(int count)
{
    for (int i = 0; i < count; ++i)
        game_.frame();
}

double PlayerGame::number(const std::string& expression)
{
    lua_State* state = ScriptManager::getSingleton()->getState();
    // Prefixing "return" makes luaL_dostring leave the expression's value on the stack, e.g.
    // "StandIn_Count(5)" runs as "return StandIn_Count(5)".
    const std::string code = "return " + expression;
    // On failure the error message is on top of the stack; it is popped before throwing so the
    // shared Lua state keeps its stack depth.
    if (luaL_dostring(state, code.c_str()) != LUA_OK) {
        std::string message = lua_tostring(state, -1);
        lua_pop(state, 1);
        throw std::runtime_error(message);
    }
    // lua_tonumber yields 0 for a value that is not a number, so a boolean expression must be
    // written as "cond and 1 or 0".
    const double value = lua_tonumber(state, -1);
    lua_pop(state, 1);
    return value;
}

void PlayerGame::setWeaponClock(double milliseconds)
{
    // Redefines the global Weapons_Now to return a constant, so the rate of fire is timed by this
    // fixed clock; std::to_string writes 250 as "250.000000".
    lua("function Weapons_Now() return " + std::to_string(milliseconds) + " end");
}

GameObject* PlayerGame::standIn(const Ogre::Vector3& position, int hitPoints)
{
    // The "StandIn" type is made by the Create_StandIn function defined above, with 0 hit points
    // from the script; the given hit points replace them before the position is set.
    GameObject* standIn = ObjectManager::getSingleton().createObject("StandIn");
    standIn->setAttribute(AttrHitPoints, hitPoints, false);
    standIn->setAttribute(AttrPosition, position, true);
    return standIn;
}

int PlayerGame::hitsOn(GameObject* standIn)
{
    // Counts the rows of StandInHits whose zombie id matches; damageOn passes 'damage' instead and
    // sums that field, so hits of 7 and 12 give 2 here and 19 there.
    return int(number("StandIn_Count(" + std::to_string(standIn->getID()) + ")"));
}

int PlayerGame::damageOn(GameObject* standIn)
{
    return int(number("StandIn_Count(" + std::to_string(standIn->getID()) + ", 'damage')"));
}

bool PlayerGame::damagesWithinTheirRange()
{
    // StandIn_AllInRange returns 0 as soon as one hit has low <= 0 or a damage outside [low,
    // high], otherwise 1.
    return number("StandIn_AllInRange()") == 1;
}

GameObject* PlayerGame::place(const std::string& type, const Ogre::Vector3& position)
{
    // The new object is kept in the Lua global PlacedItem so its id can be read back; a later call
    // overwrites it.
    lua("PlacedItem = ObjectManager.instance:createObject('" + type + "')\n"
        "Items_Place(PlacedItem, Vector3(" + std::to_string(position.x) + ", " +
        std::to_string(position.y) + ", " + std::to_string(position.z) + "))");
    return object(int(number("PlacedItem:getID()")));
}

GameObject* PlayerGame::arm(const std::string& type)
{
    // Object 0 is handed to Items_PickUp as the one picking up.
    lua("ArmedItem = ObjectManager.instance:createObject('" + type + "')\n"
        "Items_PickUp(ObjectManager.instance:getObject(0), ArmedItem)");
    GameObject* item = object(int(number("ArmedItem:getID()")));
    // The slot is found by the item's display name, not by its type: type "AutoShotgun" lands in
    // the slot "Auto Assault-12 Shotgun".
    WeaponInventory::WeaponSlot* slot =
        weapons().findSlotByName(item->getAttribute<std::string>(AttrDisplayName));
    if (!slot)
        throw std::runtime_error("no weapon slot for " + type);
    weapons().selectWeapon(unsigned(slot->getIndex()));
    // One frame lets the selection take effect before the item is returned.
    frames(1);
    return item;
}

std::string PlayerGame::errors()
{
    std::string errors;
    // Each log line containing "ERROR" anywhere is kept with a trailing newline; with none the
    // result is empty, which is what the tests compare against.
    for (const std::string& line : game_.gameLog().lines())
        if (line.find("ERROR") != std::string::npos)
            errors += line + "\n";
    return errors;
}

} // namespace Wyrmhollow::Testing
