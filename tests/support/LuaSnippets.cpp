/*
 * Runs Lua chunks and expressions in a given state for tests. Each call restores the stack height
 * it found, so repeated calls leave no values behind.
 */
#include "tests/support/LuaSnippets.h"

#include <lua.hpp>

namespace Wyrmhollow::Testing {

std::string runLua(lua_State* L, const std::string& code)
{
    const int top = lua_gettop(L);
    std::string error;
    // On failure luaL_dostring leaves the error object on top of the stack. An error that is not a
    // string, such as a table, is reported as "(no text)".
    if (luaL_dostring(L, code.c_str()) != LUA_OK)
        error = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(no text)";
    lua_settop(L, top);
    return error;
}

std::string luaText(lua_State* L, const std::string& expression)
{
    const int top = lua_gettop(L);
    std::string value;
    if (luaL_dostring(L, ("return tostring(" + expression + ")").c_str()) == LUA_OK)
        value = lua_tostring(L, -1);
    else
        value = std::string("error: ") + lua_tostring(L, -1);
    lua_settop(L, top);
    return value;
}

} // namespace Wyrmhollow::Testing
