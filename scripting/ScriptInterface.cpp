#include "scripting/ScriptInterface.h"

#include "ai/PathManager.h"
#include "core/ComponentManager.h"
#include "core/GameComponent.h"
#include "core/ObjectManager.h"
#include "scripting/ScriptManager.h"
#include "world/InventoryComponent.h"

#include <luabind/luabind.hpp>

namespace Wyrmhollow {

namespace {

void registerScope(lua_State* state, luabind::scope scope)
{
    luabind::module(state)[scope];
}

// The component of the class under the registry name; null when the
// registry holds another class or nothing under that name (a test registry
// of a few components).
template <typename T>
T* componentInstance(const std::string& name)
{
    for (GameComponent* component : ComponentManager::getSingleton().getComponents()) {
        if (component->getName() == name)
            return dynamic_cast<T*>(component);
    }
    return nullptr;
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
    registerScope(state, bindInventoryComponent());
    registerScope(state, bindPathManager());
    registerScope(state, bindItems());
    registerScope(state, bindRotationTypes());
    registerScope(state, bindGameObject());
    registerScope(state, bindInteractions());
    registerScope(state, bindWeatherAndSpawning());
    registerScope(state, bindColourValue());
    registerScope(state, bindVectors());
}

// The "instance" fields: first the five components, then the managers, in
// this order. Filling them creates each singleton that does not exist yet:
// the ComponentManager with every component of its standard list.
void fillInstanceFields(lua_State* state)
{
    luabind::object globals = luabind::globals(state);
    globals["InventoryComponent"]["instance"] = componentInstance<InventoryComponent>("Inventory");
    globals["ObjectManager"]["instance"] = &ObjectManager::getSingleton();
    fillWorldInstanceField(state);
    globals["ComponentManager"]["instance"] = &ComponentManager::getSingleton();
    globals["PathManager"]["instance"] = &PathManager::getSingleton();
}

std::vector<ScriptInterfaceBlock> standardScriptInterface()
{
    return {
        {"globals", [](lua_State* state) { registerScope(state, bindGlobalFunctions()); }},
        {"enum", &registerEnumTable},
        {"classes", &registerClasses},
        {"constants", &registerMathConstants},
        {"stdstring", [](lua_State* state) { registerScope(state, bindStdString()); }},
        {"instance", &fillInstanceFields},
        {"stringvector", [](lua_State* state) { registerScope(state, bindStringVector()); }},
    };
}

} // namespace Wyrmhollow
