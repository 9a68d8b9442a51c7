#include "scripting/ScriptErrorText.h"

#include <lua.hpp>

namespace Wyrmhollow {

std::string scriptErrorText(lua_State* state, int index)
{
    int type = lua_type(state, index);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        size_t length = 0;
        const char* text = lua_tolstring(state, index, &length);
        if (text)
            return std::string(text, length);
    }
    return std::string("error value of type ") + lua_typename(state, type) + " has no text";
}

std::string wrongResultText(lua_State* state, const std::string& expected)
{
    return std::string("the result is of the wrong kind (expected ") + expected + ", got " +
           luaL_typename(state, -1) + ")";
}

} // namespace Wyrmhollow
