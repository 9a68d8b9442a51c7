#pragma once

struct lua_State;

namespace Wyrmhollow {

class GameObject;

// The game object of the Lua value at the index (null for nil), made the
// engine's when the value is one that a script constructor made and Lua
// owns: the object manager takes it over under its id and Lua's collector
// lets go of it, so the engine may keep it past the script's last reference.
// An object in the manager's table, or one the engine made outside it, is
// returned as it is. Throws Ogre's exception (number 0) when another object
// has the id; the value must be nil or a GameObject.
GameObject* takeOverScriptObject(lua_State* state, int index);

} // namespace Wyrmhollow
