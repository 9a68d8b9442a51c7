/*
 * A test host around the script manager. The constructor creates the headless scene and writes the
 * given script files into a temporary folder registered as a FileSystem location. Every query goes
 * through state(), so the first query builds the ScriptManager and loads the files. The destructor
 * tears down the script, object and component singletons.
 */
#include "tests/scripting/ScriptTestHost.h"

#include "core/ComponentManager.h"
#include "core/ObjectManager.h"
#include "scripting/ScriptManager.h"
#include "tests/support/LuaSnippets.h"

#include <gtest/gtest.h>
#include <lua.hpp>

namespace Wyrmhollow::Testing {

ScriptTestHost::ScriptTestHost(Files files) : folder_("wh-scripts")
{
    // As in the game, the scene exists before the components that the
    // interface's instance fields create.
    ogre_.sceneManager();
    for (const auto& [name, code] : files)
        writeFile(folder_ / name, code);
    ogre_.addResourceLocation(folder_.path().string(), "FileSystem");
}

ScriptTestHost::~ScriptTestHost()
{
    // Everything built during the test is destroyed, so the next host in the same process starts
    // without these singletons.
    ScriptManager::destroyInstance();
    ObjectManager::destroySingleton();
    ComponentManager::destroySingleton();
}

lua_State* ScriptTestHost::state()
{
    // getSingleton builds the manager on first use, so the first query is where the script files
    // get loaded.
    return ScriptManager::getSingleton()->getState();
}

std::string ScriptTestHost::run(const std::string& code)
{
    return runLua(state(), code);
}

double ScriptTestHost::number(const std::string& expression)
{
    lua_State* L = state();
    int top = lua_gettop(L);
    double value = 0.0;
    // Prefixing "return" puts the expression's value on top. An error or a non-number records a
    // test failure and yields 0.
    if (luaL_dostring(L, ("return " + expression).c_str()) == LUA_OK && lua_isnumber(L, -1))
        value = lua_tonumber(L, -1);
    else
        ADD_FAILURE() << "not a number: " << expression;
    // Restores the old top, dropping the value or the error message.
    lua_settop(L, top);
    return value;
}

std::string ScriptTestHost::text(const std::string& expression)
{
    return luaText(state(), expression);
}

size_t ScriptTestHost::linesStartingWith(const std::string& start)
{
    size_t count = 0;
    for (const std::string& line : gameLog().lines())
        count += line.rfind(start, 0) == 0;
    return count;
}

} // namespace Wyrmhollow::Testing
