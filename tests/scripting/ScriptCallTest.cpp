/*
 * Tests how ScriptManager calls from C++ into Lua. It covers how each requested result type
 * accepts or rejects the returned value, how failures become one "LUA: ERROR" log line and an
 * empty result, and that the Lua stack returns to its height after every call. Further tests cover
 * arguments, create, interaction and behaviour hooks found by built names, a metatable on the
 * globals, failing finalisers, panics, and the identity of object values. Each test loads its
 * scripts into a ScriptTestHost, calls through the ScriptManager singleton and inspects Lua
 * globals and the game log.
 */
#include "core/Attribute.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "scripting/ScriptManager.h"
#include "tests/scripting/ScriptTestHost.h"

#include <gtest/gtest.h>
#include <lua.hpp>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::ScriptTestHost;

namespace {

const char* const resultScripts =
    "function ReturnText() return 'text' end\n"
    "function ReturnTrue() return true end\n"
    "function ReturnFalse() return false end\n"
    "function ReturnNumber() return 42 end\n"
    "function ReturnNumericText() return '42' end\n"
    "function ReturnNil() return nil end\n"
    "function ReturnNothing() end\n"
    "function ReturnTable() return {} end\n"
    "function ReturnObject() return ObjectManager.instance:createObject() end\n"
    "function ReturnList() local l = stringvector() l:push_back('Attack') l:push_back('Pickup') return l end\n"
    "function Fail() error('script failed') end\n"
    "function FailWithTable() error({}) end\n"
    "function FailWithNil() error() end\n";

// Builds the exact log line that a failed call of the named hook writes.
std::string errorLine(const std::string& name, const std::string& reason)
{
    return "LUA: ERROR: Script run-time error in " + name + ", reason: " + reason;
}

} // namespace

TEST(ScriptCall, EachResultKindTakesOnlyItsValuesAndOtherwiseLogsAndGivesTheEmptyResult)
{
    ScriptTestHost host({{"results.out", resultScripts}});
    ScriptManager* sm = ScriptManager::getSingleton();
    // A null reason means the call must succeed and log nothing; otherwise exactly one line with
    // that reason is expected.
    struct Case { const char* hook; const char* kind; std::string expected; const char* reason; };
    // No coercion takes place: a number is refused as text and numeric text is refused as a
    // number. nil is accepted for object and list, but not for text, boolean or number. Each
    // kind's empty result is "", false, 0, no object and an empty list.
    const std::vector<Case> cases = {
        {"ReturnText", "text", "text", nullptr},
        {"ReturnNumber", "text", "", "the result is of the wrong kind (expected a string, got number)"},
        {"ReturnNil", "text", "", "the result is of the wrong kind (expected a string, got nil)"},
        {"ReturnTrue", "boolean", "1", nullptr},
        {"ReturnFalse", "boolean", "0", nullptr},
        {"ReturnNothing", "boolean", "0", "the result is of the wrong kind (expected a boolean, got nil)"},
        {"ReturnNumber", "boolean", "0", "the result is of the wrong kind (expected a boolean, got number)"},
        {"ReturnNumber", "number", "42", nullptr},
        {"ReturnNumericText", "number", "0", "the result is of the wrong kind (expected a number, got string)"},
        {"ReturnTrue", "number", "0", "the result is of the wrong kind (expected a number, got boolean)"},
        {"ReturnObject", "object", "GameObject0", nullptr},
        {"ReturnNil", "object", "none", nullptr},
        {"ReturnNothing", "object", "none", nullptr},
        {"ReturnNumber", "object", "none", "the result is of the wrong kind (expected a GameObject or nil, got number)"},
        {"ReturnList", "list", "Attack,Pickup,", nullptr},
        {"ReturnNil", "list", "", nullptr},
        {"ReturnTable", "list", "", "the result is of the wrong kind (expected a stringvector or nil, got table)"},
        {"ReturnObject", "list", "", "the result is of the wrong kind (expected a stringvector or nil, got userdata)"},
        {"Fail", "text", "", "[string \"WH scripts\"]:11: script failed"},
        {"FailWithTable", "boolean", "0", "error value of type table has no text"},
        {"FailWithNil", "number", "0", "error value of type nil has no text"},
        {"Missing", "object", "none", "attempt to call a nil value"},
    };
    lua_State* L = sm->getState();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hook) + " as " + c.kind);
        // Cleared so that each case's count of log lines is its own.
        host.gameLog().clear();
        // The height is recorded so that a value left on the stack by any path, failing or not,
        // shows up below.
        const int top = lua_gettop(L);
        std::string got;
        if (std::string(c.kind) == "text") {
            got = sm->callFunction<std::string>(c.hook);
        } else if (std::string(c.kind) == "boolean") {
            got = sm->callFunction<bool>(c.hook) ? "1" : "0";
        } else if (std::string(c.kind) == "number") {
            // Cast to int so that 42.0 compares as "42".
            got = std::to_string(static_cast<int>(sm->callFunction<double>(c.hook)));
        } else if (std::string(c.kind) == "object") {
            GameObject* object = sm->callFunction<GameObject*>(c.hook);
            // Objects are told apart by name; the first object created is named GameObject0.
            got = object ? object->getAttribute<std::string>(AttrGameObjectName) : "none";
        } else {
            for (const std::string& entry : sm->callFunction<std::vector<std::string>>(c.hook))
                got += entry + ",";
        }
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(lua_gettop(L), top);
        if (c.reason) {
            EXPECT_EQ(host.gameLog().lines().size(), 1u);
            EXPECT_TRUE(host.gameLog().contains(errorLine(c.hook, c.reason)));
        } else {
            EXPECT_TRUE(host.gameLog().lines().empty());
        }
    }
}

// Runs 8,000 failing calls of four kinds; a single value leaked per call would raise the stack by
// thousands. The final call then shows that the state still works.
TEST(ScriptCall, TheStackStaysBoundedAfterManyFailedCalls)
{
    ScriptTestHost host({{"results.out", resultScripts}});
    ScriptManager* sm = ScriptManager::getSingleton();
    const int top = lua_gettop(sm->getState());
    for (int i = 0; i < 2000; ++i) {
        sm->callFunction("Missing");
        sm->callFunction<bool>("FailWithTable");
        sm->callFunction<std::string>("ReturnNumber");
        sm->callFunction<GameObject*>("ReturnTable");
    }
    EXPECT_EQ(lua_gettop(sm->getState()), top);
    EXPECT_EQ(sm->callFunction<std::string>("ReturnText"), "text");
}

TEST(ScriptCall, ArgumentsArriveInOrderAndNullArrivesAsNil)
{
    ScriptTestHost host({{"args.out",
                          "function Args(...) local t = {} for i = 1, select('#', ...) do "
                          "t[i] = tostring((select(i, ...))) end Got = table.concat(t, ' ') end\n"
                          "function Object(o, n) Got = o:getID() .. ' ' .. n end\n"}});
    ScriptManager* sm = ScriptManager::getSingleton();
    GameObject* nothing = nullptr;
    // The nil in the middle still counts in select('#'), so the values after it arrive too; a
    // float and a C string arrive as a number and a string.
    sm->callFunction("Args", 7, 2.5, true, std::string("name"), nothing, 1.5f, "chars");
    EXPECT_EQ(host.text("Got"), "7 2.5 true name nil 1.5 chars");
    GameObject* object = ObjectManager::getSingleton().createObject();
    sm->callFunction("Object", object, 3);
    // The object is the first one created in this test, so its ID is 0.
    EXPECT_EQ(host.text("Got"), "0 3");
}

TEST(ScriptCall, AScriptChangesTheEnginesOwnObject)
{
    ScriptTestHost host({{"change.out",
                          "function Change(o) o:setInt(enum.AttrHitPoints, 77) "
                          "o:setString(enum.AttrDisplayName, 'changed') end\n"}});
    GameObject* object = ObjectManager::getSingleton().createObject();
    // The script writes through to the very object that C++ holds, so the changes can be read
    // straight afterwards.
    ScriptManager::getSingleton()->callFunction("Change", object);
    EXPECT_EQ(object->getAttribute<int>(AttrHitPoints), 77);
    EXPECT_EQ(object->getAttribute<std::string>(AttrDisplayName), "changed");
}

TEST(ScriptCall, ErrorsAfterChangesKeepTheChangesAndEngineExceptionsGiveTheirDescription)
{
    ScriptTestHost host({{"errors.out",
                          "function HalfWay(o) o:setInt(enum.AttrLevel, 3) error('later') end\n"
                          "function ReadMissing(o) return o:getInt(enum.AttrPosition) end\n"
                          "function WrongType(o) o:setFloat(enum.AttrLevel, 1.5) return o:getInt(enum.AttrLevel) end\n"
                          "function BadComponent(o) ComponentManager.instance:registerToComponent(o, 'mesh') end\n"}});
    ScriptManager* sm = ScriptManager::getSingleton();
    GameObject* object = ObjectManager::getSingleton().createObject();
    // The error raised after the setInt does not undo the change already made.
    sm->callFunction("HalfWay", object);
    EXPECT_EQ(object->getAttribute<int>(AttrLevel), 3);
    // Reading an attribute that was never set raises an engine exception; its text becomes the
    // logged reason and the result is 0.
    EXPECT_EQ(sm->callFunction<double>("ReadMissing", object), 0.0);
    EXPECT_TRUE(host.gameLog().contains(errorLine("ReadMissing", "Attribute 5 not found!")));
    // Only the start of the logged message is checked, because the rest of the exception's text is
    // not fixed here.
    sm->callFunction<double>("WrongType", object);
    // Mended: every engine exception reaches the script with its own text
    // (this one was wrapped as "std::runtime_error: '...'").
    EXPECT_EQ(host.linesStartingWith("LUA: ERROR: Script run-time error in WrongType, reason: "
                                     "Exception in GameObject::getAttribute with attribute 86 and type "),
              1u);
    // Component names are matched exactly, so 'mesh' in lower case is rejected with the engine's
    // own message.
    sm->callFunction("BadComponent", object);
    EXPECT_TRUE(host.gameLog().contains(errorLine("BadComponent", "Invalid component name 'mesh'")));
}

TEST(ScriptCall, CreateHooksMakeObjectsAndNestWithinEachOther)
{
    ScriptTestHost host({{"create.out",
                          "function Create_Crate() local o = ObjectManager.instance:createObject() "
                          "o:setString(enum.AttrDisplayName, 'crate') return o end\n"
                          "function Create_Stack() local o = ObjectManager.instance:createObject('Crate') "
                          "o:setInt(enum.AttrLevel, 2) return o end\n"
                          "function Create_Nothing() end\n"
                          "function Create_Number() return 5 end\n"}});
    ObjectManager& objects = ObjectManager::getSingleton();
    // createObject with a name calls the script hook Create_ followed by that name; Create_Stack
    // itself calls createObject('Crate'), so hooks run inside one another.
    GameObject* crate = objects.createObject("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->getAttribute<std::string>(AttrDisplayName), "crate");
    GameObject* stacked = objects.createObject("Stack");
    ASSERT_NE(stacked, nullptr);
    EXPECT_EQ(stacked->getAttribute<int>(AttrLevel), 2);
    // An object made inside a hook is registered with the ObjectManager like any other.
    EXPECT_EQ(objects.getObject(stacked->getID()), stacked);

    host.gameLog().clear();
    // A hook that returns nothing gives no object and logs nothing, while a hook that returns a
    // number is logged as an error.
    EXPECT_EQ(objects.createObject("Nothing"), nullptr);
    EXPECT_TRUE(host.gameLog().lines().empty());
    EXPECT_EQ(objects.createObject("Number"), nullptr);
    EXPECT_EQ(host.linesStartingWith("LUA: ERROR: Script run-time error in Create_Number, reason: "), 1u);
    EXPECT_EQ(objects.createObject("Unknown"), nullptr);
    EXPECT_TRUE(host.gameLog().contains(errorLine("Create_Unknown", "attempt to call a nil value")));
}

TEST(ScriptCall, BuiltNamesReachTheirHooks)
{
    ScriptTestHost host({{"names.out",
                          "function Door_Open_Source(s, t) Got = 'source ' .. s:getID() .. ' ' .. tostring(t) end\n"
                          "function Door_Open_Target(s, t) Got = 'target ' .. s:getID() .. ' ' .. t:getID() end\n"
                          "function Behaviour_Wander(o) Got = 'wander ' .. o:getID() end\n"}});
    ScriptManager* sm = ScriptManager::getSingleton();
    ObjectManager& objects = ObjectManager::getSingleton();
    GameObject* a = objects.createObject();
    GameObject* b = objects.createObject();
    // The flag chooses the _Source or _Target hook; a null target arrives as nil.
    sm->callInteractionScript("Door", "Open", false, a, nullptr);
    EXPECT_EQ(host.text("Got"), "source 0 nil");
    sm->callInteractionScript("Door", "Open", true, a, b);
    EXPECT_EQ(host.text("Got"), "target 0 1");
    // Behaviour hooks are looked up as Behaviour_ followed by the name.
    sm->callBehaviourScript("Wander", b);
    EXPECT_EQ(host.text("Got"), "wander 1");
}

TEST(ScriptCall, TheGlobalTablesMetatableTakesPartAndItsErrorsAreCaught)
{
    // __index on _G runs whenever a hook name is not found, so hook lookups go through it; here it
    // makes Dynamic and raises an error for any other name.
    ScriptTestHost host({{"strict.out",
                          "setmetatable(_G, {__index = function(t, name)\n"
                          "  if name == 'Dynamic' then return function() return 'made' end end\n"
                          "  error('undeclared global ' .. name, 0)\n"
                          "end})\n"}});
    ScriptManager* sm = ScriptManager::getSingleton();
    const int top = lua_gettop(sm->getState());
    EXPECT_EQ(sm->callFunction<std::string>("Dynamic"), "made");
    EXPECT_EQ(sm->callFunction<std::string>("Missing"), "");
    // The error raised by __index during lookup is caught and logged under the hook's name like a
    // runtime error.
    EXPECT_TRUE(host.gameLog().contains(errorLine("Missing", "undeclared global Missing")));
    // The same holds when arguments are also passed, and the stack still ends at its starting
    // height.
    sm->callFunction("Missing", 1, true);
    EXPECT_EQ(host.gameLog().count(errorLine("Missing", "undeclared global Missing")), 2u);
    EXPECT_EQ(lua_gettop(sm->getState()), top);
}

// Mended: a finaliser that raises an error, run by the collector while the
// engine pushed a call's arguments (outside the protected call), aborted the
// process. Now it fails that call only, as any script error does.
TEST(ScriptCall, AFailingFinaliserDuringTheArgumentsFailsOnlyThatCall)
{
    ScriptTestHost host({{"gc.out",
                          "function Hook(o, n, s) Seen = (Seen or 0) + 1 end\n"
                          "function Litter()\n"
                          "  for i = 1, 50 do setmetatable({}, {__gc = function() error('finaliser failed') end}) end\n"
                          "end\n"}});
    ScriptManager* sm = ScriptManager::getSingleton();
    GameObject* object = ObjectManager::getSingleton().createObject();
    lua_State* L = sm->getState();
    const int top = lua_gettop(L);
    lua_gc(L, LUA_GCSETPAUSE, 0); // a collection runs at every allocation
    // With a pause of 0 and a large step multiplier, collections, and with them the failing __gc
    // finalisers, can fall during the allocations that the next call's argument pushes make.
    lua_gc(L, LUA_GCSETSTEPMUL, 1000);
    for (int i = 0; i < 200; ++i) {
        // Each call leaves 50 tables whose finalisers raise an error.
        sm->callFunction("Litter");
        // Fresh objects each time: every push makes a userdata.
        GameObject* fresh = ObjectManager::getSingleton().createObject();
        sm->callFunction("Hook", fresh, 1, std::string("text ") + std::to_string(i));
        // Destroying the object right away keeps the pushes going to new objects rather than to an
        // existing value.
        ObjectManager::getSingleton().destroyObject(fresh->getID());
    }
    EXPECT_GT(host.linesStartingWith("LUA: ERROR: Script run-time error in "), 0u);
    EXPECT_TRUE(host.gameLog().containsText("finaliser failed"));
    EXPECT_EQ(lua_gettop(L), top);
    // Puts back Lua's usual pause of 200 before the remaining finalisers are drained.
    lua_gc(L, LUA_GCSETPAUSE, 200);
    // Each failing finaliser ends one collection, and every collection runs
    // at least the one that fails: run them all out (there are at most the
    // 10,000 littered tables).
    for (int i = 0; i < 20000 && !host.run("collectgarbage()").empty(); ++i) {
    }
    // After the reset, one clean call must run the hook exactly once, which shows the state is
    // still usable.
    host.run("Seen = 0");
    sm->callFunction("Hook", object, 2, std::string("after"));
    EXPECT_EQ(host.number("Seen"), 1.0);
}

// A Lua error outside every protected call is logged and reaches the engine
// as an exception, not as Lua's abort.
TEST(ScriptCall, ALuaPanicIsLoggedAndThrownInsteadOfAborting)
{
    ScriptTestHost host;
    lua_State* L = ScriptManager::getSingleton()->getState();
    lua_pushliteral(L, "nobody catches this");
    // The panic handler logs the message and throws ScriptPanic, so the test can catch the error
    // as a C++ exception.
    EXPECT_THROW(lua_error(L), ScriptPanic);
    EXPECT_TRUE(host.gameLog().contains("ERROR: Lua panic: nobody catches this"));
}

// One userdata per object while a script keeps it: the engine's object
// arrives as the same Lua value at every call.
TEST(ScriptCall, AnObjectArrivesAsTheSameValueAtEveryCall)
{
    ScriptTestHost host({{"same.out",
                          "function Keep(o) Kept = o end\n"
                          "function Same(o) Result = rawequal(o, Kept) end\n"}});
    ScriptManager* sm = ScriptManager::getSingleton();
    GameObject* object = ObjectManager::getSingleton().createObject();
    GameObject* other = ObjectManager::getSingleton().createObject();
    sm->callFunction("Keep", object);
    // rawequal compares the values without any __eq metamethod, so "true" means the very same
    // userdata; a different object gives a different value.
    sm->callFunction("Same", object);
    EXPECT_EQ(host.text("Result"), "true");
    sm->callFunction("Same", other);
    EXPECT_EQ(host.text("Result"), "false");
}
