#include "scripting/ScriptObjectCache.h"

#include "core/GameObject.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

namespace Wyrmhollow {

namespace {

// The registry key of the cache table (its address is the key).
const char CacheKey = 0;

// Leaves the cache table on the stack, creating it on first use.
void pushCache(lua_State* state)
{
    lua_rawgetp(state, LUA_REGISTRYINDEX, &CacheKey);
    if (lua_istable(state, -1))
        return;
    lua_pop(state, 1);
    lua_newtable(state);
    lua_newtable(state);
    lua_pushliteral(state, "v");
    lua_setfield(state, -2, "__mode");
    lua_setmetatable(state, -2);
    lua_pushvalue(state, -1);
    lua_rawsetp(state, LUA_REGISTRYINDEX, &CacheKey);
}

} // namespace

void pushScriptObject(lua_State* state, GameObject* object)
{
    if (!object) {
        lua_pushnil(state);
        return;
    }
    pushCache(state);
    lua_rawgetp(state, -1, object);
    if (lua_isnil(state, -1)) {
        lua_pop(state, 1);
        luabind::detail::pointer_converter().apply(state, object);
        lua_pushvalue(state, -1);
        lua_rawsetp(state, -3, object);
    }
    lua_remove(state, -2);
}

} // namespace Wyrmhollow
