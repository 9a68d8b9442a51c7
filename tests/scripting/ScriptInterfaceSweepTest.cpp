// Every function of the script interface survives nil and values of the
// wrong kind (run under the sanitizers, a wrong value that reached the engine
// as a null or a dangling object fails here).
#include "core/Attribute.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "core/SettingsStore.h"
#include "graphics/DeferredShadingSystem.h"
#include "scripting/ScriptManager.h"
#include "tests/graphics/BonedEntity.h"
#include "tests/input/RecordingLoop.h"
#include "tests/scripting/ScriptNameTable.h"
#include "tests/scripting/ScriptTestHost.h"

#include <Ogre.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

// One object of each class that has members, made as the scripts make or
// get them. Each line is tried on its own: a class left without an object
// shows in the sweep's findings.
const char* const Samples = R"LUA(
local o = ObjectManager.instance:getObject(SampleId)
Samples = { GameObject = o }
for _, name in ipairs(Names.instance) do Samples[name] = _G[name].instance end
SampleErrors = {}
local function try(class, make)
  local ok, value = pcall(make)
  if ok and value ~= nil then
    Samples[class] = value
  else
    SampleErrors[#SampleErrors + 1] = class .. ": " .. tostring(value)
  end
end
try("Vector2", function() return Vector2(1, 2) end)
try("Vector3", function() return Vector3(1, 2, 3) end)
try("Quaternion", function() return Quaternion() end)
try("ColourValue", function() return ColourValue(1, 1, 1) end)
try("Timer", function() return Timer() end)
try("stringvector", function() return stringvector() end)
try("Fuzzy", function() return Fuzzy(0.5) end)
try("SpawnList", function() return SpawnList() end)
try("MusicGroup", function() return MusicGroup("Calm") end)
try("SteeringOrders", function() return SteeringOrders() end)
try("Interaction", function() return Interaction(o, o, "Walk") end)
try("InteractionList", function() return o:getInteractionList(enum.AttrInteractionList) end)
try("Entity", function() return o:getEntity(enum.AttrEntity) end)
try("SceneNode", function() return o:getSceneNode(enum.AttrSceneNode) end)
try("Light", function() return Light() end)
try("WeatherEffect", function() return WorldManager.instance:addNewWeatherEffect("Wind", "UpdateWind") end)
try("LightList", function() return LightList(o) end)
try("ParticleEffectList", function() return ParticleEffectList(o) end)
try("ParticleSystem", function()
  Samples.ParticleEffectList:addParticleEffect("Smoke", "Sweep/Smoke")
  return Samples.ParticleEffectList:getParticleSystem("Smoke")
end)
try("ParticleEmitter", function() return Samples.ParticleSystem:getEmitter(0) end)
try("ParticleAffector", function() return Samples.ParticleSystem:getAffector(0) end)
local carrier = ObjectManager.instance:createObject()
carrier:setBool(enum.AttrHasWeaponInventory, true)
try("Inventory", function()
  ComponentManager.instance:registerToComponent(carrier, "Inventory")
  return carrier:getInventory(enum.AttrInventory)
end)
try("WeaponInventory", function() return carrier:getWeaponInventory(enum.AttrWeaponInventory) end)
local listener = ObjectManager.instance:createObject()
try("SoundList", function()
  ComponentManager.instance:registerToComponent(listener, "Audio")
  return listener:getSoundList(enum.AttrSoundList)
end)
)LUA";

// Calls the sweep leaves out, with the reason.
const char* const Skipped = R"LUA(
Skipped = {
  -- Deletes the objects the sweep goes on using: a script that uses an
  -- object after deleting it holds a stale reference, which no guard sees.
  ["ObjectManager.deleteObject"] = true,
  -- A light needs the deferred shading's materials, which only a renderer
  -- with a window loads; the numbers lights take are checked by the
  -- graphics tests.
  ["WHLight sample"] = true,
  -- Errors name the operation a member stands for.
  ["InteractionList.at alias of"] = "add",
}
)LUA";

} // namespace

// Loads the name table as the global Names and builds Samples, one object per class. It then runs
// the sweep script with four arguments: Names, classMember, Samples and Skipped. The sweep returns
// two reports, errors that do not name their function and classes it had no object for, and both
// must be empty.
TEST(ScriptInterfaceSweep, EveryFunctionSurvivesNilAndWrongKinds)
{
    SettingsStore::getSingleton().setValue("ScreenHeight", 768);
    // The game loop's instance field is filled only while a loop exists, and Samples reads every
    // instance field listed in Names.
    RecordingLoop loop;
    ScriptTestHost host;
    // What the render system's start-up gives particles.
    auto* controllers = new Ogre::ControllerManager();
    Ogre::ParticleSystemManager::getSingleton()._initialise();
    // Samples asks for the template Sweep/Smoke by name. The emitter and affector give
    // getEmitter(0) and getAffector(0) an object to return.
    Ogre::ParticleSystem* smoke = Ogre::ParticleSystemManager::getSingleton().createTemplate("Sweep/Smoke", "General");
    smoke->addEmitter("Point");
    smoke->addAffector("LinearForce");

    // A character with every attribute the object operations read.
    Ogre::SceneManager* scene = host.ogre().sceneManager();
    // Being the first object, it also becomes the GameObject sample, found through the global
    // SampleId set below.
    GameObject* sample = ObjectManager::getSingleton().createObject();
    Ogre::SceneNode* node = scene->getRootSceneNode()->createChildSceneNode();
    Ogre::SceneNode* entityNode = node->createChildSceneNode();
    // The entity goes on a child node of the camera's node, matching the separate AttrSceneNode
    // and AttrEntitySceneNode attributes set below.
    Ogre::Entity* entity = createBonedEntity(scene, "Sample");
    entityNode->attachObject(entity);
    Ogre::Camera* camera = scene->createCamera("SampleEye");
    node->attachObject(camera);
    sample->setAttribute(AttrSceneNode, node, false);
    sample->setAttribute(AttrEntitySceneNode, entityNode, false);
    sample->setAttribute(AttrEntity, entity, false);
    sample->setAttribute(AttrCamera, camera, false);
    sample->setAttribute(AttrPosition, Ogre::Vector3(1, 0, 1), false);
    sample->setAttribute(AttrEntityOrientation, Ogre::Quaternion::IDENTITY, false);
    sample->setAttribute(AttrWeaponParentBoneName, std::string("Hand"), false);
    sample->setAttribute(AttrWeaponIdleAnimState, std::string("Walk"), false);

    lua_State* L = host.state();
    lua_pushinteger(L, sample->getID());
    lua_setglobal(L, "SampleId");
    const std::string names = readScriptTestFile("ScriptInterfaceNames.lua");
    const std::string sweep = readScriptTestFile("ScriptInterfaceSweep.lua");
    ASSERT_FALSE(names.empty());
    ASSERT_FALSE(sweep.empty());
    // The name table chunk returns its table, which is kept as the global Names because Samples
    // reads Names.instance.
    ASSERT_EQ(luaL_loadbuffer(L, names.data(), names.size(), "ScriptInterfaceNames.lua"), LUA_OK);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), LUA_OK);
    lua_setglobal(L, "Names");
    // Samples does not fail on a class it cannot build; it records the failure in SampleErrors,
    // which is printed only if the sweep reports classes without an object.
    ASSERT_EQ(host.run(Samples), "");
    ASSERT_EQ(host.run(Skipped), "");

    // The two results of the pcall land at top+1 and top+2.
    const int top = lua_gettop(L);
    ASSERT_EQ(luaL_loadbuffer(L, sweep.data(), sweep.size(), "ScriptInterfaceSweep.lua"), LUA_OK);
    lua_getglobal(L, "Names");
    lua_pushcfunction(L, &classMember);
    lua_getglobal(L, "Samples");
    lua_getglobal(L, "Skipped");
    ASSERT_EQ(lua_pcall(L, 4, 2, 0), LUA_OK) << lua_tostring(L, -1);
    const std::string unnamed = lua_tostring(L, top + 1);
    const std::string withoutObject = lua_tostring(L, top + 2);
    lua_settop(L, top);

    EXPECT_EQ(unnamed, "") << "errors of nil arguments that do not name the function";
    lua_getglobal(L, "SampleErrors");
    std::string sampleErrors;
    // lua_rawgeti pushes element i, and the comma expression stops at the first nil, which marks
    // the end of the sequence. Each string found is popped, and the nil together with the table is
    // cleared by the settop below.
    for (int i = 1; lua_rawgeti(L, -1, i), !lua_isnil(L, -1); ++i) {
        sampleErrors += std::string(lua_tostring(L, -1)) + "\n";
        lua_pop(L, 1);
    }
    lua_settop(L, top);
    EXPECT_EQ(withoutObject, "") << "classes the sweep had no object of; samples that failed:\n"
                                 << sampleErrors;
    // The objects the sweep used are still whole.
    EXPECT_EQ(ObjectManager::getSingleton().findObject(sample->getID()), sample);
    EXPECT_EQ(sample->getAttribute<Ogre::Entity*>(AttrEntity), entity);

    // The script state is closed before the singletons and particle systems that its calls made
    // are torn down; the controller manager goes last.
    ScriptManager::destroyInstance();
    // Made by the lights the sweep tried to add, as the game makes it.
    DeferredShadingSystem::destroySingleton();
    scene->destroyAllParticleSystems();
    delete controllers;
}
