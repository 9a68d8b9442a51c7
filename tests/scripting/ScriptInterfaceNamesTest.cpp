#include "tests/input/RecordingLoop.h"
#include "tests/scripting/ScriptNameTable.h"
#include "tests/scripting/ScriptTestHost.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <set>
#include <sstream>
#include <string>

using Wyrmhollow::Testing::RecordingLoop;
using Wyrmhollow::Testing::ScriptTestHost;
using Wyrmhollow::Testing::classMember;
using Wyrmhollow::Testing::readScriptTestFile;

namespace {

// Walks the name table and returns one line per name that is not reachable
// from Lua with the kind the table gives it: "global <name>",
// "class <name>", "member <class>.<name>", "instance <class>",
// "constant <class>.<name>".
const char* const kChecker = R"LUA(
local names, member = ...
local missing = {}
local function miss(what) missing[#missing + 1] = what end
local function field(holder, key)
  local ok, value = pcall(function() return holder[key] end)
  if ok then return value end
  return nil
end
for _, name in ipairs(names.globals) do
  if type(_G[name]) ~= "function" then miss("global " .. name) end
end
for class, members in pairs(names.classes) do
  local c = _G[class]
  if c == nil then
    miss("class " .. class)
  else
    for _, name in ipairs(members) do
      if type(member(c, name)) ~= "function" then miss("member " .. class .. "." .. name) end
    end
  end
end
for _, class in ipairs(names.instance) do
  local c = _G[class]
  if c == nil or type(field(c, "instance")) ~= "userdata" then miss("instance " .. class) end
end
for class, constants in pairs(names.constants) do
  local c = _G[class]
  for _, constant in ipairs(constants) do
    if c == nil or type(field(c, constant)) ~= "userdata" then
      miss("constant " .. class .. "." .. constant)
    end
  end
end
table.sort(missing)
return table.concat(missing, "\n")
)LUA";

std::set<std::string> missingNames(lua_State* L)
{
    const int top = lua_gettop(L);
    const std::string table = readScriptTestFile("ScriptInterfaceNames.lua");
    EXPECT_FALSE(table.empty()) << "the name table could not be read";
    std::set<std::string> missing;
    if (luaL_loadbuffer(L, kChecker, std::char_traits<char>::length(kChecker), "checker") != LUA_OK ||
        luaL_loadbuffer(L, table.data(), table.size(), "ScriptInterfaceNames.lua") != LUA_OK ||
        lua_pcall(L, 0, 1, 0) != LUA_OK || (lua_pushcfunction(L, &classMember), false) ||
        lua_pcall(L, 2, 1, 0) != LUA_OK) {
        ADD_FAILURE() << (lua_tostring(L, -1) ? lua_tostring(L, -1) : "Lua error");
        lua_settop(L, top);
        return missing;
    }
    std::istringstream lines(lua_tostring(L, -1) ? lua_tostring(L, -1) : "");
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            missing.insert(line);
    lua_settop(L, top);
    return missing;
}

} // namespace

// Every global function, class, member, "instance" field and class constant
// the scripts use is reachable from Lua under its script name; a missing or
// misspelt binding fails here by name.
TEST(ScriptInterfaceNames, EveryScriptNameIsReachableFromLua)
{
    // The game loop's "instance" field is filled only while a loop exists,
    // as it does in the game.
    RecordingLoop loop;
    ScriptTestHost host;
    // Names that are not reachable yet. A name that becomes reachable must
    // leave this list.
    const std::set<std::string> absent = {};
    const std::set<std::string> missing = missingNames(host.state());
    for (const std::string& name : missing)
        if (!absent.count(name))
            ADD_FAILURE() << "not reachable from Lua: " << name;
    for (const std::string& name : absent)
        if (!missing.count(name))
            ADD_FAILURE() << "now reachable, take it off the absent list: " << name;
}

// The checker itself tells a missing name from a present one of the wrong
// kind, so a table entry can not pass by accident.
TEST(ScriptInterfaceNames, CheckerReportsAbsentAndWrongKindNames)
{
    ScriptTestHost host;
    ASSERT_EQ(host.run("NotAFunction = 5\n"
                       "function makeNames()\n"
                       "  return { globals = { 'log', 'NotAFunction', 'NoSuchGlobal' },\n"
                       "    classes = { Vector3 = { 'length', 'noSuchMember' }, NoSuchClass = {} },\n"
                       "    instance = { 'ObjectManager', 'Vector3' },\n"
                       "    constants = { Vector3 = { 'ZERO', 'NEGATIVE_UNIT_X' } } }\n"
                       "end"),
              "");
    lua_State* L = host.state();
    const int top = lua_gettop(L);
    ASSERT_EQ(luaL_loadbuffer(L, kChecker, std::char_traits<char>::length(kChecker), "checker"), LUA_OK);
    lua_getglobal(L, "makeNames");
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), LUA_OK);
    lua_pushcfunction(L, &classMember);
    ASSERT_EQ(lua_pcall(L, 2, 1, 0), LUA_OK) << lua_tostring(L, -1);
    const std::string report = lua_tostring(L, -1);
    lua_settop(L, top);
    EXPECT_EQ(report, "class NoSuchClass\n"
                      "constant Vector3.NEGATIVE_UNIT_X\n"
                      "global NoSuchGlobal\n"
                      "global NotAFunction\n"
                      "instance Vector3\n"
                      "member Vector3.noSuchMember");
}
