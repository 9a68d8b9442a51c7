#include "scripting/ScriptErrorText.h"

#include <lua.hpp>

#include <cstdio>

namespace Wyrmhollow {

std::string scriptErrorText(lua_State* state, int index)
{
    int type = lua_type(state, index);
    if (type == LUA_TSTRING) {
        size_t length = 0;
        const char* text = lua_tolstring(state, index, &length);
        if (text)
            return std::string(text, length);
    }
    if (type == LUA_TNUMBER) {
        // Written as Lua writes numbers, without converting the value in
        // place (that would allocate a Lua string outside any protected call).
        char text[LUAI_MAXNUMBER2STR];
        const int length = lua_number2str(text, lua_tonumber(state, index));
        return std::string(text, static_cast<size_t>(length));
    }
    return std::string("error value of type ") + lua_typename(state, type) + " has no text";
}

std::string wrongResultText(lua_State* state, const std::string& expected)
{
    return std::string("the result is of the wrong kind (expected ") + expected + ", got " +
           luaL_typename(state, -1) + ")";
}

} // namespace Wyrmhollow
