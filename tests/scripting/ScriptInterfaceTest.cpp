/*
 * Tests the Lua bindings of the engine. These are the enum table checked against the constant
 * lists compiled into the engine, and vector, quaternion and colour arithmetic matched against
 * Ogre. They also include the object and component manager calls, GameObject attribute accessors,
 * the ownership of interactions between Lua and InteractionList, and the managers' instance
 * fields. Each test builds a ScriptTestHost and drives it through run, which returns an empty
 * string on success and the error text otherwise, and through text and number, which evaluate an
 * expression. It then checks engine state or the game log from C++.
 */
#include "core/Attribute.h"
#include "core/ComponentManager.h"
#include "core/GameComponent.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "scripting/ScriptEnumGroups.h"
#include "scripting/ScriptInterface.h"
#include "scripting/ScriptManager.h"
#include "tests/scripting/ScriptTestHost.h"
#include "world/Interaction.h"
#include "world/InteractionList.h"

#include <OgreFrameListener.h>
#include <OgreVector.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::ScriptTestHost;

// The same count of 247 is reached twice, by the C++ counter and by counting the table's keys with
// pairs. The spot values are compared as decimal text.
TEST(ScriptEnum, HoldsAll247ConstantsWithTheirValues)
{
    ScriptTestHost host;
    EXPECT_EQ(enumConstantCount(), 247);
    EXPECT_EQ(host.number("(function() local n = 0 for _ in pairs(enum) do n = n + 1 end return n end)()"), 247);
    // Scoped constants such as Light::LT_POINT are stored under their full scoped name, so
    // enum.LT_POINT is nil.
    const std::vector<std::pair<const char*, int>> spots = {
        {"InteractionSource", 0}, {"InteractionTarget", 1},
        {"AttrGameObjectName", 0}, {"AttrPosition", 5}, {"AttrScriptPrefix", 26},
        {"AttrInteractionList", 27}, {"AttrWeaponFireTimer", 118}, {"AttrTooltipOffset2D", 151},
        {"AttrJustForTestingPurposes", 153},
        {"Stand", 0}, {"Run", 2}, {"MB_Left", 0}, {"MB_Middle", 2},
        {"OBJECT_ZOMBIE", 1}, {"OBJECT_HERO", 16}, {"OBJECT_OBSTACLE", 1024},
        {"Item_None", 0}, {"Item_OffHand", 128}, {"Item_All", 255}, {"Item_NonClothes", 179},
        {"Item_Clothes", 76},
        {"COLLISION_DOOR", 8}, {"COLLISION_PROJECTILETHROWABLE", 2048}, {"COLLISION_PROJECTILE", 3072},
        {"COLLISION_GHOSTOBJECT", 16384},
        {"WEAPON_AUTOMATIC", 1}, {"WEAPON_BURST", 4},
        {"BULLET_9MM", 1}, {"BULLET_MINE", 128}, {"DAMAGETYPE_NORMAL", 1}, {"DAMAGETYPE_FIRE", 8},
        {"Light::LT_POINT", 0}, {"Light::LT_SPOTLIGHT", 2},
        {"GAMESTATE_MAINMENU", 1}, {"GAMESTATE_GAMECOMPLETED", 4096}, {"GAMESTATE_GAMEOVER", 7680},
        {"GAMESTATE_CREDITS", 16384},
        {"GAMEPHASE_FINDBEACON", 1}, {"GAMEPHASE_LASTFIGHT", 8},
        {"WEAPON_CHAINSAW", 0}, {"WEAPON_AASHOTGUN", 4}, {"WEAPON_MINE", 9},
        {"PLAYTYPE_LOOP_SINGLE", 0}, {"PLAYTYPE_SHUFFLE", 2},
    };
    for (const auto& [name, value] : spots)
        EXPECT_EQ(host.text(std::string("enum[\"") + name + "\"]"), std::to_string(value)) << name;
    // The four end states add up to 7680, the GAMESTATE_GAMEOVER value listed above.
    EXPECT_EQ(host.number("enum.GAMESTATE_HERODEAD + enum.GAMESTATE_BEACONDESTROYED + "
                          "enum.GAMESTATE_PACKAGEMISSED + enum.GAMESTATE_GAMECOMPLETED"),
              7680);
    EXPECT_EQ(host.text("enum.LT_POINT"), "nil");
    EXPECT_EQ(host.text("enum.NoSuchName"), "nil");
    // enum is an ordinary writable table, so the assignment succeeds and sticks for the rest of
    // this state.
    EXPECT_EQ(host.run("enum.AttrPosition = 99"), "");
    EXPECT_EQ(host.number("enum.AttrPosition"), 99);
}

// The attribute ids the engine compiles against are the values scripts read,
// and "enum" holds every constant of every list, under its name with its
// value, and nothing else (a misspelt, dropped or doubled list shows here).
TEST(ScriptEnum, AgreesWithTheConstantListsNameByNameAndValueByValue)
{
    ScriptTestHost host;
// The X-macro turns each attribute into its name and its compiled C++ value, and Lua must give
// that same value under that name.
#define WH_TEST_ATTRIBUTE_ID(name, value) {#name, static_cast<int>(name)},
    const std::vector<std::pair<std::string, int>> attributeIds = {
        WH_ENUM_ATTRIBUTES(WH_TEST_ATTRIBUTE_ID)};
#undef WH_TEST_ATTRIBUTE_ID
    for (const auto& [name, id] : attributeIds)
        EXPECT_EQ(host.text("enum[\"" + name + "\"]"), std::to_string(id)) << name;

    std::map<std::string, int> expected;
    int listed = 0;
    // listed counts every entry while the map keeps one per name, so a name that appears in two
    // lists leaves expected.size() below listed.
    auto add = [&](const std::string& name, int value) {
        expected[name] = value;
        ++listed;
    };
// Each group's prefix is put before the names of its entries, which gives the scoped keys used in
// the table.
#define WH_TEST_ENUM_ENTRY(name, value) add(prefix + #name, static_cast<int>(value));
#define WH_TEST_ENUM_GROUP(list, groupPrefix) \
    {                                         \
        const std::string prefix = groupPrefix; \
        list(WH_TEST_ENUM_ENTRY)              \
    }
    WH_SCRIPT_ENUM_GROUPS(WH_TEST_ENUM_GROUP)
#undef WH_TEST_ENUM_GROUP
#undef WH_TEST_ENUM_ENTRY
    EXPECT_EQ(static_cast<int>(expected.size()), listed) << "a name is in two lists";

    // The whole Lua table as "name=value" lines.
    std::istringstream lines(host.text(
        "(function() local t = {} for k, v in pairs(enum) do "
        "t[#t + 1] = k .. '=' .. string.format('%d', v) end return table.concat(t, '\\n') end)()"));
    std::map<std::string, int> actual;
    for (std::string line; std::getline(lines, line);) {
        // The last '=' splits a line into the key and its integer value.
        const size_t equals = line.rfind('=');
        ASSERT_NE(equals, std::string::npos) << line;
        actual[line.substr(0, equals)] = std::stoi(line.substr(equals + 1));
    }
    // Map equality fails on a missing name, an extra name or a wrong value alike.
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(enumConstantCount(), listed);
}

TEST(ScriptMath, VectorOperationsFollowOgre)
{
    ScriptTestHost host;
    struct Case { const char* expression; const char* expected; };
    const std::vector<Case> cases = {
        {"Vector3(1, 2, 3) * 2", "Vector3(2, 4, 6)"},
        {"Vector3(1, 2, 3) * Vector3(2, 2, 2)", "Vector3(2, 4, 6)"},
        {"Vector3(1, 2, 3) + Vector3(1, 1, 1)", "Vector3(2, 3, 4)"},
        {"Vector3(1, 2, 3) - Vector3(1, 1, 1)", "Vector3(0, 1, 2)"},
        {"Vector3(Vector3(4, 5, 6))", "Vector3(4, 5, 6)"},
        {"type(Vector3())", "userdata"},
        {"Vector3(3, 0, 4):length()", "5"},
        {"Vector3(3, 0, 4):squaredLength()", "25"},
        {"Vector3(1, 2, 3):dotProduct(Vector3(1, 1, 1))", "6"},
        {"Vector3(-1, 2, -3):absDotProduct(Vector3(1, 1, 1))", "6"},
        {"Vector3.UNIT_X:crossProduct(Vector3.UNIT_Y)", "Vector3(0, 0, 1)"},
        {"Vector3(1, 0, 0):distance(Vector3(4, 4, 0))", "5"},
        {"Vector3(1, 0, 0):squaredDistance(Vector3(4, 4, 0))", "25"},
        {"Vector3(0, 0, 0):midPoint(Vector3(2, 4, 6))", "Vector3(1, 2, 3)"},
        {"Vector3(3, 0, 4):nornaliseCopy()", "Vector3(0.6, 0, 0.8)"},
        {"Vector3(1, -1, 0):reflect(Vector3.UNIT_Y)", "Vector3(1, 1, 0)"},
        {"Vector3(1, 2, 3):positionEquals(Vector3(1, 2, 3.0001), 0.001)", "true"},
        {"Vector3(1, 0, 0):directionEquals(Vector3(1, 0.001, 0), Radian(0.01))", "true"},
        {"(Vector3.UNIT_X:getRotationTo(Vector3.UNIT_Y, Vector3.ZERO) * Vector3.UNIT_X):positionEquals(Vector3.UNIT_Y, 0.0001)", "true"},
        {"Vector3.NEGATIVE_UNIT_Y", "Vector3(0, -1, 0)"},
        {"Vector3.UNIT_SCALE", "Vector3(1, 1, 1)"},
        {"Vector3(1, 2, 3).z", "3"},
        {"(function() local v = Vector3(1, 2, 3) v:setX(9) v.y = 8 return v end)()", "Vector3(9, 8, 3)"},
        {"(function() local v = Vector3(3, 0, 4) local c = v:nornaliseCopy() return v end)()", "Vector3(3, 0, 4)"},
        {"(function() local v = Vector3(3, 0, 4) return v:normalise() .. ' ' .. tostring(v) end)()", "5 Vector3(0.6, 0, 0.8)"},
        {"(function() local v = Vector3(1, 5, 1) v:makeFloor(Vector3(2, 2, 0)) return v end)()", "Vector3(1, 2, 0)"},
        {"(function() local v = Vector2(1, 2) v:setY(7) return v:getX() + v:getY() end)()", "8"},
        {"(Vector2(1, 2) + Vector2(3, 4)).y", "6"},
        {"(Vector2(1, 2) * 3).x", "3"},
        {"(Vector2(1, 2) * Vector2(3, 4)).y", "8"},
        {"Vector2(1, 0):crossProduct(Vector2(0, 1))", "1"},
        {"Vector2(1, 2):dotProduct(Vector2(3, 4))", "11"},
        {"Vector2(3, 4):length()", "5"},
        {"Vector2(0, 0):isZeroLength()", "true"},
        {"math.floor(Vector2(3, 4):nornaliseCopy().x * 1000 + 0.5)", "600"},
        {"Vector2(1, 0):perpendicular().y", "1"},
        {"Vector2(1, 0):randomDeviant(0):length()", "1"},
        {"Quaternion(Radian(0), Vector3.UNIT_Y) * Vector3(1, 2, 3)", "Vector3(1, 2, 3)"},
        {"(Quaternion.IDENTITY * Quaternion(1, 0, 0, 0)) * Vector3(1, 2, 3)", "Vector3(1, 2, 3)"},
        {"(function() local q = Quaternion() q:FromAngleAxis(Radian(math.pi), Vector3.UNIT_Y) "
         "local v = q * Vector3(1, 0, 0) return math.floor(v.x + 0.5) end)()", "-1"},
        // The number is taken as an integer: (0, 0, 1, 0) scaled by 2, not 2.5.
        {"(Quaternion(0, 0, 1, 0) * 2.5) * Vector3(1, 0, 0)", "Vector3(-7, 0, 0)"},
        {"Timer():getMilliseconds() < 1000", "true"},
        {"(RotationQuaternion(90, Vector3.UNIT_Y) * Vector3.UNIT_Z):positionEquals(Vector3.UNIT_X, 0.0001)", "true"},
        {"RotationQuaternion(0, Vector3.UNIT_Y) * Vector3(1, 2, 3)", "Vector3(1, 2, 3)"},
        {"bitwiseAnd(-1, 5)", "5"},
        {"bitwiseAnd(-1, -1)", "-1"},
        {"bitwiseAnd(0x7FFF, 0x00F0)", "240"},
        {"bitwiseAnd(enum.OBJECT_HERO + enum.OBJECT_ITEM, enum.OBJECT_HERO)", "16"},
        {"type(stdstring())", "userdata"},
    };
    // Each result is compared through tostring, so vectors are compared in the Vector3(x, y, z)
    // form.
    for (const Case& c : cases)
        EXPECT_EQ(host.text(c.expression), c.expected) << c.expression;

    // A scalar on the left, a Degree angle, a two-number Vector3 and a one-argument getRotationTo
    // each have no bound overload, so every one is rejected with the overload error.
    for (const char* wrong : {"return 2 * Vector3(1, 2, 3)", "return Quaternion(Degree(90), Vector3.UNIT_Y)",
                              "return Vector3(1, 2)", "return Vector3(1, 2, 3):getRotationTo(Vector3.UNIT_X)"}) {
        std::string error = host.run(wrong);
        EXPECT_NE(error.find("No matching overload found"), std::string::npos) << wrong << ": " << error;
    }
    // NEGATIVE_UNIT_X is not bound, and the error names it.
    EXPECT_NE(host.run("return Vector3.NEGATIVE_UNIT_X").find("NEGATIVE_UNIT_X"), std::string::npos);
}

TEST(ScriptMath, ConstantsAreCopiesAndColoursCombine)
{
    ScriptTestHost host;
    // Writing to the Lua constants leaves Ogre's own constants unchanged, so each access must give
    // a copy.
    EXPECT_EQ(host.run("Vector3.ZERO.x = 5 Quaternion.IDENTITY.w = 0"), "");
    EXPECT_EQ(Ogre::Vector3::ZERO, Ogre::Vector3(0, 0, 0));
    EXPECT_EQ(Ogre::Quaternion::IDENTITY.w, 1.0f);
    // Ogre scales all four channels: (0.5, 0.25, 1, 1) * 2 is (1, 0.5, 2, 2), and adding zero
    // keeps it. Multiplying by (1, 0.5, 0.5, 0.5) channel by channel then gives (1, 0.25, 1, 1).
    EXPECT_EQ(host.run("local c = ColourValue(0.5, 0.25, 1) * 2 + ColourValue(0, 0, 0, 0) "
                       "local d = c * ColourValue(1, 0.5, 0.5, 0.5) "
                       "Colour = d"),
              "");
    GameObject* object = ObjectManager::getSingleton().createObject();
    ASSERT_EQ(host.run("ObjectManager.instance:getObject(0):setColourValue(enum.AttrJustForTestingPurposes, Colour)"), "");
    EXPECT_EQ(object->getAttribute<Ogre::ColourValue>(AttrJustForTestingPurposes),
              Ogre::ColourValue(1.0f, 0.25f, 1.0f, 1.0f));
}

TEST(ScriptInterface, ManagersCreateRegisterAndDeleteObjects)
{
    // createObject('Crate') runs Create_Crate from this chunk, as the 'crate' display name checked
    // below shows.
    ScriptTestHost host({{"crate.out", "function Create_Crate() local o = ObjectManager.instance:createObject() "
                                       "o:setString(enum.AttrDisplayName, 'crate') return o end\n"}});
    ASSERT_EQ(host.run("Bare = ObjectManager.instance:createObject() "
                       "Typed = ObjectManager.instance:createObject('Crate') "
                       "local names = stringvector() names:push_back('Script') names:push_back('Health') "
                       "Count = ObjectManager.instance:registerToComponents(Bare, names) "
                       "ComponentManager.instance:registerToComponent(Typed, 'Script') "
                       "ComponentManager.instance:unregisterFromComponent(Bare, 'Health')"),
              "");
    ObjectManager& objects = ObjectManager::getSingleton();
    ComponentManager& components = ComponentManager::getSingleton();
    GameObject* bare = objects.findObject(0);
    GameObject* typed = objects.findObject(1);
    ASSERT_TRUE(bare && typed);
    // registerToComponents returned 2, one for each name. The later unregister from Health then
    // leaves bare only in Script.
    EXPECT_EQ(host.number("Count"), 2);
    EXPECT_EQ(typed->getAttribute<std::string>(AttrDisplayName), "crate");
    EXPECT_EQ(components.getComponent("Script")->getRegisteredObjects().count(bare), 1u);
    EXPECT_EQ(components.getComponent("Script")->getRegisteredObjects().count(typed), 1u);
    EXPECT_EQ(components.getComponent("Health")->getRegisteredObjects().count(bare), 0u);
    EXPECT_EQ(host.text("ObjectManager.instance:getObject(1):getID()"), "1");
    // An unknown id gives nil and also logs the invalid-id line.
    EXPECT_EQ(host.text("ObjectManager.instance:getObject(99)"), "nil");
    EXPECT_TRUE(host.gameLog().contains("LUA: Invalid object id '99'"));
    EXPECT_NE(host.run("ComponentManager.instance:registerToComponent(Bare, 'mesh')").find("Invalid component name 'mesh'"),
              std::string::npos);
    // The deletion requested here waits until processDeferredDeletions: the object can still be
    // found in between.
    ASSERT_EQ(host.run("ObjectManager.instance:deleteObject(1, true)"), "");
    EXPECT_EQ(objects.findObject(1), typed);
    objects.processDeferredDeletions(Ogre::FrameEvent());
    EXPECT_EQ(objects.findObject(1), nullptr);
}

TEST(ScriptInterface, GameObjectAccessorsReadAndWriteAttributes)
{
    ScriptTestHost host;
    GameObject* object = ObjectManager::getSingleton().createObject();
    ASSERT_EQ(host.run("local o = ObjectManager.instance:getObject(0) "
                       "o:setInt(enum.AttrHitPoints, 12) o:setFloat(enum.AttrQueryRadius, 2.5) "
                       "o:setBoolAndNotify(enum.AttrMeshVisible, true) o:setVector3(enum.AttrPosition, Vector3(1, 2, 3)) "
                       "o:setVector2(enum.AttrTooltipOffset2D, Vector2(4, 5)) "
                       "o:setQuaternion(enum.AttrOrientation, Quaternion(0, 1, 0, 0)) "
                       "o:setGameObject(enum.AttrAttackTarget, o) o:setTimer() "
                       "local l = stringvector() l:push_back('a') o:setStringList(enum.AttrSpawnTypes, l) "
                       "Read = o:getInt(enum.AttrHitPoints) + o:getFloat(enum.AttrQueryRadius) "
                       "  + o:getVector3(enum.AttrPosition).z + o:getGameObject(enum.AttrAttackTarget):getID() "
                       "Exists = tostring(o:attributeExists(enum.AttrHitPoints)) .. o:removeAttribute(enum.AttrHitPoints) "
                       "  .. o:removeAttribute(enum.AttrHitPoints) .. tostring(o:attributeExists(enum.AttrHitPoints)) "
                       "  .. tostring(o:getBool(enum.AttrMeshVisible)) "
                       "Elapsed = o:getTimer(enum.AttrWeaponFireTimer):getMilliseconds()"),
              "");
    // 12 hit points + 2.5 radius + 3 for z + 0 for the target's id gives 17.5.
    EXPECT_EQ(host.number("Read"), 17.5);
    // The parts are "true" for the attribute existing, 1 from the first removal, 0 from the
    // second, "false" once it is gone, and "true" for the visibility flag.
    EXPECT_EQ(host.text("Exists"), "true10falsetrue");
    EXPECT_EQ(object->getAttribute<Ogre::Vector2>(AttrTooltipOffset2D), Ogre::Vector2(4, 5));
    EXPECT_EQ(object->getAttribute<Ogre::Quaternion>(AttrOrientation), Ogre::Quaternion(0, 1, 0, 0));
    EXPECT_EQ(object->getAttribute<std::vector<std::string>>(AttrSpawnTypes), std::vector<std::string>{"a"});
    EXPECT_EQ(host.text("ObjectManager.instance:getObject(0):getString(enum.AttrGameObjectName)"), "GameObject0");
}

TEST(ScriptInterface, InteractionListsTakeOverInteractionsAndLuaFreesWhatItKeeps)
{
    ScriptTestHost host;
    ObjectManager& objects = ObjectManager::getSingleton();
    GameObject* hero = objects.createObject();
    objects.createObject();
    InteractionList* list = hero->getAttribute<InteractionList*>(AttrInteractionList);
    // at takes an interaction just as add does. Size reads 2 before the third add, and the two
    // collections do not free the interactions the list has taken over.
    ASSERT_EQ(host.run("local o = ObjectManager.instance:getObject(0) "
                       "local l = o:getInteractionList(enum.AttrInteractionList) "
                       "l:add(Interaction(o, ObjectManager.instance:getObject(1), 'Attack')) "
                       "l:at(Interaction(o, o, 'Pickup')) "
                       "Size = l:size() "
                       "local kept = Interaction(o, o, 'Twice') l:add(kept) "
                       "collectgarbage() collectgarbage()"),
              "");
    EXPECT_EQ(host.number("Size"), 2);
    ASSERT_EQ(list->size(), 3);
    EXPECT_EQ(list->get(0)->getAction(), "Attack");
    EXPECT_EQ(list->get(0)->getTarget(), objects.findObject(1));
    EXPECT_EQ(list->get(1)->getAction(), "Pickup");

    const std::string local = "local l = ObjectManager.instance:getObject(0):getInteractionList(enum.AttrInteractionList) ";
    // at does not accept a number.
    EXPECT_NE(host.run(local + "l:at(1)").find("No matching overload found"), std::string::npos);
    EXPECT_NE(host.run(local + "l:add(nil)").find("Cannot add a null interaction"), std::string::npos);
    // The first add of i succeeds and the second is refused, so the list grows by one to 4.
    EXPECT_NE(host.run(local + "local i = Interaction(ObjectManager.instance:getObject(0), "
                               "ObjectManager.instance:getObject(0), 'Again') l:add(i) l:add(i)")
                  .find("is in a list already"),
              std::string::npos);
    EXPECT_EQ(list->size(), 4);
    // Nor may a second list take it over: both would delete it.
    InteractionList* other = objects.findObject(1)->getAttribute<InteractionList*>(AttrInteractionList);
    // The second list refuses the interaction that l already holds, so only l grows to 5.
    EXPECT_NE(host.run(local + "local i = Interaction(ObjectManager.instance:getObject(0), "
                               "ObjectManager.instance:getObject(1), 'Shared') l:add(i) "
                               "ObjectManager.instance:getObject(1)"
                               ":getInteractionList(enum.AttrInteractionList):add(i)")
                  .find("is in a list already"),
              std::string::npos);
    EXPECT_EQ(list->size(), 5);
    EXPECT_EQ(other->size(), 0);

    // An object the script made and kept is the script's: the collector deletes it.
    ASSERT_EQ(host.run("local stray = GameObject(55) stray = nil collectgarbage() collectgarbage()"), "");
    EXPECT_TRUE(host.gameLog().containsText("object manager did not destroy object! ID:55"));

    // Closing the state leaves the adopted interactions to the list.
    ScriptManager::destroyInstance();
    EXPECT_EQ(list->get(3)->getAction(), "Again");
    EXPECT_EQ(list->get(4)->getAction(), "Shared");
    list->clear();
    EXPECT_EQ(list->size(), 0);
}

TEST(ScriptInterface, ContainersAndInstanceFields)
{
    ScriptTestHost host;
    // The instance field compares equal to itself, and ComponentManager.instance is userdata.
    EXPECT_EQ(host.text("ObjectManager.instance == ObjectManager.instance"), "true");
    EXPECT_EQ(host.text("type(ComponentManager.instance)"), "userdata");
    ASSERT_EQ(host.run("local v = stringvector() v:push_back('x') local s = stdstring()"), "");
    EXPECT_NE(host.run("stringvector():push_back(1)").find("No matching overload found"), std::string::npos);
    // A host built again fills its fields from the managers of that time.
    ScriptManager::destroyInstance();
    ObjectManager::destroySingleton();
    ASSERT_EQ(host.run("ObjectManager.instance:createObject()"), "");
    EXPECT_NE(ObjectManager::getSingleton().findObject(0), nullptr);
}

TEST(ScriptInterface, GameObjectReadsItsEffectAndLightLists)
{
    ScriptTestHost host;
    GameObject* object = ObjectManager::getSingleton().createObject();
    // Null pointers stored in these attributes come back to Lua as nil.
    object->setAttribute(AttrParticleEffectList, static_cast<ParticleEffectList*>(nullptr), false);
    object->setAttribute(AttrLightList, static_cast<LightList*>(nullptr), false);
    const std::string self = "ObjectManager.instance:getObject(0)";
    EXPECT_EQ(host.text(self + ":getParticleEffectList(enum.AttrParticleEffectList)"), "nil");
    EXPECT_EQ(host.text(self + ":getLightList(enum.AttrLightList)"), "nil");
    // Once the attribute is removed, the getter raises an error instead of returning nil.
    object->removeAttribute(AttrLightList);
    EXPECT_NE(host.run(self + ":getLightList(enum.AttrLightList)").find("Attribute 101 not found!"),
              std::string::npos);
}
