/*
 * Tests of the script host. Each test builds a ScriptTestHost that writes script files into a
 * folder, lets the ScriptManager load them, and then reads Lua globals and the captured game log.
 * The tests cover which standard libraries scripts can see, how files that fail to load are logged
 * while loading goes on, the log overloads, rebuilding after destroyInstance, calls back into
 * scripts during loading, and building with a chosen set of interface blocks.
 */
#include "core/ObjectManager.h"
#include "scripting/ScriptInterface.h"
#include "scripting/ScriptManager.h"
#include "tests/scripting/ScriptTestHost.h"

#include <gtest/gtest.h>
#include <lua.hpp>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::ScriptTestHost;

TEST(ScriptHost, ScriptsSeeOnlyBaseCoroutineStringTableAndMath)
{
    ScriptTestHost host;
    for (const char* present : {"string", "table", "math", "coroutine", "_G"})
        EXPECT_EQ(host.text(std::string("type(") + present + ")"), "table") << present;
    for (const char* absent : {"io", "os", "require", "debug", "package", "module"})
        EXPECT_EQ(host.text(std::string("type(") + absent + ")"), "nil") << absent;
    EXPECT_EQ(host.text("string.upper('abc')"), "ABC");
    // Loading and the text() calls above must leave no values on the Lua stack.
    EXPECT_EQ(lua_gettop(host.state()), 0);
}

TEST(ScriptHost, FailingFilesAreLoggedOnceEachAndLoadingGoesOn)
{
    // Three files fail. syntax.out fails when parsed, while runtime.out and table.out fail at run
    // time. notascript.lua has another extension and is expected not to be loaded at all.
    ScriptTestHost host({
        {"alpha.out", "AlphaLoaded = true\n"},
        {"syntax.out", "x = 1\nfunction broken(\n"},
        {"runtime.out", "HalfDone = 1\nerror('stop here')\nNeverSet = 1\n"},
        {"table.out", "error({})\n"},
        {"omega.out", "OmegaLoaded = true\nreturn 1, 2, 3\n"},
        {"notascript.lua", "NotLoaded = true\n"},
    });
    lua_State* L = host.state();
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(host.text("AlphaLoaded"), "true");
    EXPECT_EQ(host.text("OmegaLoaded"), "true");
    // Globals set before the error in a file stay set, and the rest of that file does not run.
    EXPECT_EQ(host.text("HalfDone"), "1");
    EXPECT_EQ(host.text("NeverSet"), "nil");
    EXPECT_EQ(host.text("NotLoaded"), "nil");

    // There are three failing files and the count is 3, so each failure is logged exactly once.
    EXPECT_EQ(host.linesStartingWith("LUA: FATAL: Could not load script file "), 3u);
    EXPECT_EQ(host.linesStartingWith(
                  "LUA: FATAL: Could not load script file syntax.out, reason: [string \"WH scripts\"]:3:"),
              1u);
    EXPECT_TRUE(host.gameLog().contains(
        "LUA: FATAL: Could not load script file runtime.out, reason: [string \"WH scripts\"]:2: stop here"));
    // An error value that is a table carries no message, so the log gets a fixed text in its
    // place.
    EXPECT_TRUE(host.gameLog().contains(
        "LUA: FATAL: Could not load script file table.out, reason: error value of type table has no text"));
}

TEST(ScriptHost, LogOverloadsWriteTheSpecifiedLines)
{
    ScriptTestHost host;
    EXPECT_EQ(host.run("log('x') log(5) log(-12) log(true) log(false) log(Vector3(1, 2, 3)) "
                       "log(Vector3(0.5, -2, 1234567))"),
              "");
    for (const char* line : {"LUA: x", "5", "-12", "true", "false", "(1,2,3)", "(0.5,-2,1.23457e+06)"})
        EXPECT_TRUE(host.gameLog().contains(line)) << line;
    // Neither nil nor a table matches any overload of log, so the call fails with luabind's
    // overload error.
    std::string error = host.run("log(nil)");
    EXPECT_NE(error.find("No matching overload found, candidates:"), std::string::npos) << error;
    error = host.run("log({})");
    EXPECT_NE(error.find("No matching overload found, candidates:"), std::string::npos) << error;
}

TEST(ScriptHost, RestartBuildsAFreshStateAndReloadsEveryFile)
{
    ScriptTestHost host({{"count.out", "FileRuns = (FileRuns or 0) + 1\n"}});
    EXPECT_EQ(host.run("LeftOver = 1"), "");
    EXPECT_EQ(host.number("FileRuns"), 1);
    // The next text() goes through state(), which builds a new manager and reloads the group.
    // LeftOver is gone, and FileRuns is 1 again rather than 2.
    ScriptManager::destroyInstance();
    EXPECT_EQ(host.text("LeftOver"), "nil");
    EXPECT_EQ(host.number("FileRuns"), 1);
}

TEST(ScriptHost, ScriptCallingBackIntoScriptsWhileLoadingUsesTheSameHost)
{
    // The second call fails because NotYetDefined is only defined on the following line. It is
    // logged as a run-time error, and loading still reaches the end of the file.
    ScriptTestHost host({{"reentrant.out",
                          "Loads = (Loads or 0) + 1\n"
                          "function Hook() HookCalls = (HookCalls or 0) + 1 end\n"
                          "callScript_TOBEFIXED('Hook', nil, nil)\n"
                          "callScript_TOBEFIXED('NotYetDefined', nil, nil)\n"
                          "function NotYetDefined() end\n"}});
    // Loads stays 1, so the call made during loading did not start a second load.
    EXPECT_EQ(host.number("Loads"), 1);
    EXPECT_EQ(host.number("HookCalls"), 1);
    EXPECT_EQ(host.linesStartingWith(
                  "LUA: ERROR: Script run-time error in NotYetDefined, reason: attempt to call"),
              1u);
}

TEST(ScriptHost, AnEmptyGroupStillGivesAWorkingHost)
{
    ScriptTestHost host;
    // With no files, calling an undefined function logs an error, and the enum table is still
    // bound.
    ScriptManager::getSingleton()->callFunction("Init");
    EXPECT_TRUE(host.gameLog().contains(
        "LUA: ERROR: Script run-time error in Init, reason: attempt to call a nil value"));
    EXPECT_EQ(host.number("enum.AttrPosition"), 5);
}

TEST(ScriptHost, CanBeBuiltWithAChosenSetOfInterfaceBlocks)
{
    std::vector<ScriptInterfaceBlock> chosen;
    for (const ScriptInterfaceBlock& block : standardScriptInterface())
        if (block.name == "globals" || block.name == "enum")
            chosen.push_back(block);
    ASSERT_EQ(chosen.size(), 2u);
    // The host in the inner scope is built with only these two blocks.
    ScriptManager::setInterfaceBlocks(chosen);
    {
        ScriptTestHost host;
        EXPECT_EQ(host.text("type(log)"), "function");
        EXPECT_EQ(host.number("enum.AttrJustForTestingPurposes"), 153);
        EXPECT_EQ(host.text("Vector3"), "nil");
        EXPECT_EQ(host.text("ObjectManager"), "nil");
        // With only these blocks, no ObjectManager singleton exists.
        EXPECT_EQ(ObjectManager::getSingletonPtr(), nullptr);
    }
    // The inner host is already destroyed here, and this restores the full set, so the next host
    // exposes ObjectManager.instance again.
    ScriptManager::useStandardInterface();
    ScriptTestHost host;
    EXPECT_EQ(host.text("type(ObjectManager.instance)"), "userdata");
}
