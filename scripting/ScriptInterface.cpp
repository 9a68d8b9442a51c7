#include "scripting/ScriptInterface.h"
#include "scripting/ScriptOperatorGuard.h"

#include "ai/PathManager.h"
#include "components/AudioComponent.h"
#include "components/KeyboardControlComponent.h"
#include "components/MouseControlComponent.h"
#include "core/ComponentManager.h"
#include "core/GameComponent.h"
#include "core/GameLoopControl.h"
#include "core/ObjectManager.h"
#include "scripting/ScriptManager.h"
#include "world/InventoryComponent.h"
#include "world/PlaylistManager.h"

#include <luabind/luabind.hpp>

namespace Wyrmhollow {

namespace {

void registerScope(lua_State* state, luabind::scope scope)
{
    luabind::module(state)[scope];
}

} // namespace

// The classes in registration order. Blocks of other subsystems take their
// place in this list as they join the interface: the world classes after the
// managers, the steering orders after GameObject, the particle types and
// Entity after Interaction, the remaining graphics classes before the vectors.
// A base class always comes before the classes derived from it.
static void registerClasses(lua_State* state)
{
    registerScope(state, bindCoreManagers());
    registerScope(state, bindWorldManager());
    registerScope(state, bindMusicClasses());
    registerScope(state, bindCameraClasses());
    registerScope(state, bindInventoryComponent());
    registerScope(state, bindPathManager());
    registerScope(state, bindGameLoop());
    registerScope(state, bindItems());
    registerScope(state, bindScoreClasses());
    registerScope(state, bindSoundList());
    registerScope(state, bindRotationTypes());
    registerScope(state, bindGameObject());
    registerScope(state, bindSteering());
    registerScope(state, bindInteractions());
    registerScope(state, bindParticleTypes());
    registerScope(state, bindWeatherAndSpawning());
    registerScope(state, bindEntity());
    registerScope(state, bindSceneNode());
    registerScope(state, bindAudioComponent());
    registerScope(state, bindKeyboardControl());
    registerScope(state, bindMouseControl());
    registerScope(state, bindGraphicsManagers());
    registerScope(state, bindColourValue());
    registerScope(state, bindLights());
    registerScope(state, bindLogDisplay());
    registerScope(state, bindVectors());
}

// The "instance" fields: first the five components, then the managers, in
// this order. Filling them creates each singleton that does not exist yet:
// the ComponentManager with every component of its standard list.
void fillInstanceFields(lua_State* state)
{
    fillComponentInstanceFields(state);
    luabind::object globals = luabind::globals(state);
    const ComponentManager& components = ComponentManager::getSingleton();
    globals["KeyboardControlComponent"]["instance"] =
        components.findComponent<KeyboardControlComponent>("KeyboardControl");
    globals["MouseControlComponent"]["instance"] =
        components.findComponent<MouseControlComponent>("MouseControl");
    globals["InventoryComponent"]["instance"] = components.findComponent<InventoryComponent>("Inventory");
    globals["AudioComponent"]["instance"] = components.findComponent<AudioComponent>("Audio");
    globals["ObjectManager"]["instance"] = &ObjectManager::getSingleton();
    fillWorldInstanceField(state);
    globals["ComponentManager"]["instance"] = &ComponentManager::getSingleton();
    globals["PathManager"]["instance"] = &PathManager::getSingleton();
    fillDecalInstanceField(state);
    fillScoreInstanceFields(state);
    // The loop that runs the game; nil in programs without one.
    if (GameLoopControl* loop = GameLoopControl::get())
        globals["GameLoop"]["instance"] = loop;
    fillPostProcessAndLogInstanceFields(state);
    globals["PlaylistManager"]["instance"] = &PlaylistManager::getSingleton();
}

std::vector<ScriptInterfaceBlock> standardScriptInterface()
{
    return {
        {"globals", [](lua_State* state) {
             registerScope(state, bindGlobalFunctions());
             registerScope(state, bindScoreGlobals());
         }},
        {"enum", &registerEnumTable},
        {"classes", &registerClasses},
        {"constants", &registerMathConstants},
        {"stdstring", [](lua_State* state) { registerScope(state, bindStdString()); }},
        {"instance", &fillInstanceFields},
        {"stringvector", [](lua_State* state) { registerScope(state, bindStringVector()); }},
        {"operators", &guardBoundOperators},
    };
}

} // namespace Wyrmhollow
