/*
 * Two helpers for script tests: one reads a Lua chunk kept beside the tests, and one is a Lua C
 * function that looks a member up in a bound class's own table.
 */
#include "tests/scripting/ScriptNameTable.h"

#include <lua.hpp>
#include <luabind/detail/class_rep.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Wyrmhollow::Testing {

std::string readScriptTestFile(const std::string& name)
{
    // WH_SOURCE_DIR roots the path, with the current directory used when it is unset. A file that
    // cannot be opened leaves the stream empty and gives "".
    const char* source = std::getenv("WH_SOURCE_DIR");
    std::ifstream in(std::string(source ? source : ".") + "/tests/scripting/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int classMember(lua_State* L)
{
    // Every C++ class object shares one metatable, that of the class Vector3.
    bool isClass = false;
    if (lua_type(L, 1) == LUA_TUSERDATA && lua_getmetatable(L, 1)) {
        lua_getglobal(L, "Vector3");
        if (lua_getmetatable(L, -1)) {
            // The stack now holds the argument's metatable at -3, then Vector3, then Vector3's
            // metatable. Equal metatables mark a class object.
            isClass = lua_rawequal(L, -1, -3);
            lua_pop(L, 1);
        }
        lua_pop(L, 2);
    }
    if (!isClass) {
        lua_pushnil(L);
        return 1;
    }
    // The member is fetched raw with argument 2 as the key, so metamethods are skipped and an
    // unknown name gives nil.
    auto* rep = static_cast<luabind::detail::class_rep*>(lua_touserdata(L, 1));
    rep->get_table(L);
    lua_pushvalue(L, 2);
    lua_rawget(L, -2);
    return 1;
}

} // namespace Wyrmhollow::Testing
