// What scripts hand the engine and get back stays valid: results that refer
// to arguments, objects a script made, the math constants, and times past
// 32 bits.
#include "core/Attribute.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "tests/scripting/ScriptTestHost.h"
#include "tests/support/WorldFixture.h"
#include "world/WorldManager.h"

#include <OgreQuaternion.h>
#include <OgreVector.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

// Mended: "fAND", "fOR" and "fNOT" return one of their arguments by
// reference; an argument made on the spot was collected under the result.
TEST(ScriptValueSafety, FuzzyResultsOutliveTheirTemporaryArguments)
{
    ScriptTestHost host;
    ASSERT_EQ(host.run("And = fAND(Fuzzy(0.25), Fuzzy(0.75))\n"
                       "Or = fOR(Fuzzy(0.25), Fuzzy(0.75))\n"
                       "Not = fNOT(Fuzzy(0.25))\n"
                       "collectgarbage() collectgarbage()\n"
                       "local fill = {} for i = 1, 200 do fill[i] = Fuzzy(0.5) end"),
              "");
    EXPECT_EQ(host.number("And:getValue()"), 0.25);
    EXPECT_EQ(host.number("Or:getValue()"), 0.75);
    EXPECT_EQ(host.number("Not:getValue()"), 0.75);
    // Still the argument itself: changing it shows through the result.
    ASSERT_EQ(host.run("local a = Fuzzy(0.25) local r = fAND(a, Fuzzy(0.5)) fNOT(a) Changed = r:getValue()"), "");
    EXPECT_EQ(host.number("Changed"), 0.75);
}

// Mended: the constants were one shared value in Lua, so a script that
// changed what it read (v:setX, v.x =) changed the constant for every later
// script, and an assignment replaced it.
TEST(ScriptValueSafety, MathConstantsCanNotBeChangedByScripts)
{
    ScriptTestHost host;
    ASSERT_EQ(host.run("local z = Vector3.ZERO z:setX(5) z.y = 6 z:normalise()\n"
                       "local u = Vector3.UNIT_X u:makeCeil(Vector3(9, 9, 9))\n"
                       "local q = Quaternion.IDENTITY q:FromAngleAxis(Radian(1), Vector3.UNIT_Y)"),
              "");
    for (const char* assignment : {"Vector3.ZERO = Vector3(1, 1, 1)", "Vector3.UNIT_Y = nil",
                                   "Quaternion.IDENTITY = Quaternion(0, 1, 0, 0)"}) {
        const std::string error = host.run(assignment);
        EXPECT_NE(error.find("is a constant and can not be changed"), std::string::npos) << assignment << ": " << error;
    }
    EXPECT_EQ(host.text("Vector3.ZERO"), "Vector3(0, 0, 0)");
    EXPECT_EQ(host.text("Vector3.UNIT_X"), "Vector3(1, 0, 0)");
    EXPECT_EQ(host.text("Vector3.UNIT_Y"), "Vector3(0, 1, 0)");
    EXPECT_EQ(host.text("Quaternion.IDENTITY * Vector3(1, 2, 3)"), "Vector3(1, 2, 3)");
    EXPECT_EQ(Ogre::Vector3::ZERO, Ogre::Vector3(0, 0, 0));
    EXPECT_EQ(Ogre::Vector3::UNIT_X, Ogre::Vector3(1, 0, 0));
    EXPECT_EQ(Ogre::Quaternion::IDENTITY, Ogre::Quaternion(1, 0, 0, 0));
    // Other statics of the classes are the scripts' to set, as before.
    EXPECT_EQ(host.run("Vector3.MINE = 5"), "");
    EXPECT_EQ(host.number("Vector3.MINE"), 5);
}

// Mended: an object that a "Create_" hook made with the script constructor
// stayed Lua's, and the collector freed it under the engine that asked for
// it. The object manager takes it over; an id in use is refused.
TEST(ScriptValueSafety, AnObjectACreateHookMadeBecomesTheEngines)
{
    ScriptTestHost host({{"create.out", "function Create_Stray() local o = GameObject(30)\n"
                                        "  o:setString(enum.AttrDisplayName, 'stray') return o end\n"
                                        "function Create_Clash() return GameObject(0) end\n"}});
    ObjectManager& objects = ObjectManager::getSingleton();
    GameObject* first = objects.createObject();
    GameObject* stray = objects.createObject("Stray");
    ASSERT_NE(stray, nullptr);
    ASSERT_EQ(host.run("collectgarbage() collectgarbage()"), "");
    EXPECT_EQ(objects.findObject(30), stray);
    EXPECT_EQ(stray->getAttribute<std::string>(AttrDisplayName), "stray");
    EXPECT_EQ(objects.createObject()->getID(), 31);

    EXPECT_EQ(objects.createObject("Clash"), nullptr);
    EXPECT_TRUE(host.gameLog().containsText("Another game object has the id 0"));
    EXPECT_EQ(objects.findObject(0), first);
}

// The millisecond arguments of the event setters are 64 bits wide: a time
// past 2^32 ms is kept exactly, not wrapped.
TEST(ScriptValueSafety, EventTimesPast32BitsAreKeptWhole)
{
    WorldFixture fixture;
    WorldManager& world = fixture.world();
    const std::uint64_t far = (std::uint64_t(1) << 40) + 1;
    ASSERT_EQ(fixture.run("local wm, far = WorldManager.instance, 2^40 + 1\n"
                          "wm:setEventInAbsoluteRealTime(WorldEvent('A', nil, 0, 1), far)\n"
                          "wm:setEventAfterDelayFromStart(WorldEvent('B', nil, 0, 1), far)\n"
                          "wm:start(0, 0, 0, 0)\n"
                          "wm:setEventAfterDelayFromNow(WorldEvent('C', nil, 0, 1), far)\n"
                          "wm:setEventAfterRealMilliSecondsFromNow(WorldEvent('D', nil, 0, 1), far + 2)"),
              "");
    ASSERT_EQ(world.getRealQueue().size(), 2u);
    EXPECT_EQ(world.getRealQueue().begin()->first, far);
    EXPECT_EQ(world.getRealQueue().rbegin()->first, far + 2);
    // The start moved B from the start-relative queue to the world queue.
    ASSERT_EQ(world.getWorldQueue().size(), 1u);
    EXPECT_EQ(world.getWorldQueue().begin()->first, far);
    EXPECT_EQ(world.getWorldQueue().begin()->second.size(), 2u);
}

// Mended: luabind aborted the whole program when an operator that the
// right operand's class does not define had a plain value on the left
// (false * manager, "x" .. obj, 1 < obj), and leaked its error text when
// the left operand's class lacked the operator.
TEST(ScriptValueSafety, AnOperatorNoOperandDefinesIsAScriptError)
{
    ScriptTestHost host;
    ASSERT_EQ(host.run("V = Vector3(1, 2, 3) O = ObjectManager.instance:createObject()"), "");
    for (const char* expression : {"return false * ObjectManager.instance", "return 'x' .. V", "return 1 < V",
                                   "return {} - O", "return nil * O", "return 2 + O", "return O * 2",
                                   "return ObjectManager.instance .. 'x'", "return V < V"}) {
        const std::string error = host.run(expression);
        EXPECT_NE(error.find("operator for a"), std::string::npos) << expression << ": " << error;
    }
    // Defined by one operand's class: luabind's overloads decide.
    EXPECT_NE(host.run("return 2 * V").find("No matching overload"), std::string::npos);
    EXPECT_NE(host.run("return Degree(1) * V").find("No matching overload"), std::string::npos);
    // The object first works as before.
    EXPECT_EQ(host.text("V * 2"), "Vector3(2, 4, 6)");
    EXPECT_EQ(host.text("V + Vector3(1, 1, 1)"), "Vector3(2, 3, 4)");
}
