/*
 * Builds a headless world for the world tests around the game's singletons. The constructor writes
 * the standard Lua scripts, plus the test's extra code, as World.out into a temporary folder
 * registered as a resource location. It then injects the fixture's random provider and spawn
 * clock. world() touches the script host before the world manager. Frames are driven by hand:
 * frame() for the world manager, componentFrame() for the component manager. The destructor tears
 * the singletons down and clears the injected hooks.
 */
#include "tests/support/WorldFixture.h"

#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/GlobalSceneManager.h"
#include "core/NotificationService.h"
#include "core/ObjectManager.h"
#include "core/SettingsStore.h"
#include "gui/GUIManager.h"
#include "scripting/ScriptManager.h"
#include "tests/support/LuaSnippets.h"
#include "world/SpawnComponent.h"
#include "world/SpawnList.h"
#include "world/WorldManager.h"

#include <OgreFrameListener.h>


#include <gtest/gtest.h>

namespace Wyrmhollow::Testing {

namespace {

// Weather with fixed memberships: LIGHT is a bump around noon, DARK around
// midnight; SunHeight follows the time of day. Events append
// "<name>@<world time>" to `fired`.
const char* const StandardScripts = R"(
fired = {}
weatherCalls = {}

function createWeatherEffects(wm)
  local t = wm:addNewWeatherEffect("TimeOfDay", "UpdateTimeOfDay")
  t:setColourValue("AmbientSky", ColourValue(0.5, 0.5, 0.6, 1.0))
  local s = wm:addNewWeatherEffect("SunHeight", "UpdateSunHeight")
  s:addValue("LIGHT", 0.3, 20, 0.7, 20)
  s:addValue("TWILIGHT", 0.2, 40, 0.3, 40)
  s:addValue("TWILIGHT", 0.7, 40, 0.8, 40)
  s:addValue("DARK", -1.0, 20, 0.25, 20)
  s:addValue("DARK", 0.75, 20, 2.0, 20)
end

function UpdateTimeOfDay(effect, wm, seconds)
  table.insert(weatherCalls, effect:getName() .. ":" .. tostring(seconds))
end

function UpdateSunHeight(effect, wm, seconds)
  effect:setAbsoluteValue(wm:getWeatherEffect("TimeOfDay"):getAbsoluteValue())
end

function record(name, obj)
  local who = ""
  if obj ~= nil then who = "#" .. obj:getID() end
  table.insert(fired, name .. who .. "@" .. WorldManager.instance:getTimeStr(true))
end

function A(obj) record("A", obj) end
function B(obj) record("B", obj) end
function C(obj) record("C", obj) end
function SpawnDropPackage(obj) record("Package", obj) end
function Droppoint_Selected(dp) record("Selected", dp) end

function firedText() return table.concat(fired, " ") end

function Create_Zombie()
  local o = ObjectManager.instance:createObject()
  o:setString(enum.AttrMeshName, "Zombie")
  return o
end
function Create_Boss()
  local o = ObjectManager.instance:createObject()
  o:setString(enum.AttrMeshName, "Boss")
  return o
end
function Create_Nothing() return nil end
function SetEnemyLevel(o, level, boss)
  if boss then o:setInt(enum.AttrLevel, 100 + level) else o:setInt(enum.AttrLevel, level) end
end
)";

} // namespace

WorldFixture::WorldFixture(const std::string& extraLua) : folder_("wh-world")
{
    // The extra code follows the standard scripts in the same chunk, so it can redefine any of
    // their functions, such as A or Create_Zombie.
    writeFile(folder_ / "World.out", std::string(StandardScripts) + "\n" + extraLua);
    ogre_.addResourceLocation(folder_.path().string(), "FileSystem");
    setGlobalSceneManager(ogre_.sceneManager());
    // Every Ogre random value now comes from random: the queued values first, then fallback.
    Ogre::Math::SetRandomValueProvider(&random);
    // Spawn lists read clockMs through this lambda, so a test moves spawn time by assigning
    // clockMs.
    SpawnList::setClock([this] { return clockMs; });
    ComponentManager::createSingleton({new SpawnComponent()});
    SettingsStore::getSingleton().setValue("ScreenWidth", 1024); // the markers' screen
    SettingsStore::getSingleton().setValue("ScreenHeight", 768);
    GUIManager& gui = GUIManager::getSingleton();
    // These are the text elements the world manager writes, so they must exist before it is made.
    gui.createTextElement("clock", 12, "", Ogre::Vector2::ZERO, 0, Ogre::ColourValue::White, -1);
    gui.createTextElement("speed", 12, "", Ogre::Vector2::ZERO, 0, Ogre::ColourValue::White, -1);
}

WorldFixture::~WorldFixture()
{
    // The world manager goes before the objects, components and scripts. The injected clock,
    // random provider and scene manager are cleared only after all of them are gone.
    WorldManager::destroySingleton();
    ObjectManager::destroySingleton();
    ComponentManager::destroySingleton();
    ScriptManager::destroyInstance();
    SpawnList::setClock(nullptr);
    Ogre::Math::SetRandomValueProvider(nullptr);
    setGlobalSceneManager(nullptr);
}

WorldManager& WorldFixture::world()
{
    ScriptManager::getSingleton(); // the scripts first: starting calls into them
    return WorldManager::getSingleton();
}

std::string WorldFixture::run(const std::string& code)
{
    return runLua(ScriptManager::getSingleton()->getState(), code);
}

std::string WorldFixture::lua(const std::string& expression)
{
    return luaText(ScriptManager::getSingleton()->getState(), expression);
}

void WorldFixture::frame(float dt)
{
    Ogre::FrameEvent evt;
    evt.timeSinceLastEvent = dt;
    evt.timeSinceLastFrame = dt;
    // Called through world(), so the scripts are loaded even when the test never asked for the
    // world directly.
    world().update(evt);
}

void WorldFixture::toNextPass(float dt)
{
    // At least one frame runs even when the count already sits on a multiple of 5, so each call
    // reaches a new pass instead of returning at once.
    do
        frame(dt);
    while (WorldManager::getUpdateCount() % 5 != 0);
}

void WorldFixture::componentFrame()
{
    Ogre::FrameEvent evt;
    // A fixed 16 ms step, independent of the dt given to the world frames.
    evt.timeSinceLastEvent = evt.timeSinceLastFrame = 0.016f;
    ComponentManager::getSingleton().update(evt);
}

GameObject* WorldFixture::object(const Ogre::Vector3& position)
{
    GameObject* created = ObjectManager::getSingleton().createObject();
    created->setAttribute(AttrPosition, position, false);
    // Position and identity orientation are the only attributes set here; drop points and spawn
    // points add their own on top.
    created->setAttribute(AttrEntityOrientation, Ogre::Quaternion::IDENTITY, false);
    return created;
}

} // namespace Wyrmhollow::Testing
