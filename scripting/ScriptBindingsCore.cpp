// The core classes for scripts: the object and component managers and
// GameObject with its attribute accessors.
#include "ai/SteeringEngine.h"
#include "core/Attribute.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "graphics/LightList.h"
#include "graphics/ParticleEffectList.h"
#include "scripting/AnimationScriptOperations.h"
#include "scripting/EquipmentScriptOperations.h"
#include "scripting/ScriptArgumentChecks.h"
#include "scripting/ObjectQueryOperations.h"
#include "world/SoundList.h"
#include "scripting/ScriptInterface.h"
#include "scripting/ScriptObjectOwnership.h"
#include "world/InteractionList.h"
#include "world/SpawnList.h"

#include <luabind/adopt_policy.hpp>
#include "world/Inventory.h"
#include "world/WeaponInventory.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreSceneNode.h>
#include <OgreTimer.h>
#include <luabind/adopt_policy.hpp>
#include <luabind/luabind.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace Wyrmhollow {

// ScriptBindingsSteering.cpp: GameObject:setSteeringOrders.
void setSteeringOrdersFromScript(GameObject& object, int attribute, SteeringOrders& orders);

namespace {

// createObject is overloaded on the manager, so each form gets a free function with its own
// address; luabind registers both under one name and picks one by whether a type name is passed.
GameObject* createBareObject(ObjectManager& manager)
{
    return manager.createObject();
}

GameObject* createTypedObject(ObjectManager& manager, const std::string& type)
{
    return manager.createObject(type);
}

// The object of a registration argument. An object made by a script
// constructor belongs to Lua, whose collector would free it while the
// components hold it: the object manager takes it over instead.
GameObject* takeOverForEngine(const luabind::argument& argument)
{
    // The argument only refers to a value in its Lua state; pushing it puts the value at stack
    // index -1, where takeOverScriptObject reads it.
    lua_State* state = argument.interpreter();
    argument.push(state);
    GameObject* object = nullptr;
    // The pushed copy is popped on both paths, after success and before rethrowing, so the Lua
    // stack keeps its height on entry whatever the take-over does.
    try {
        object = takeOverScriptObject(state, -1);
    } catch (...) {
        lua_pop(state, 1);
        throw;
    }
    lua_pop(state, 1);
    return object;
}

int registerToComponents(ObjectManager& manager, const luabind::argument& object,
                         std::vector<std::string>* componentNames)
{
    GameObject& taken = requireObject(takeOverForEngine(object), "registerToComponents");
    // A nil name list from the script registers with an empty list; the conditional yields a new
    // vector in both cases, so the script's list is copied.
    return manager.registerToComponents(&taken, componentNames ? *componentNames
                                                               : std::vector<std::string>());
}

void registerToComponent(ComponentManager& manager, const luabind::argument& object,
                         const std::string& name)
{
    // Same take-over and nil check as registerToComponents, then registration with the single
    // named component.
    manager.registerToComponent(&requireObject(takeOverForEngine(object), "registerToComponent"), name);
}

void unregisterFromComponent(ComponentManager& manager, GameObject* object, const std::string& name)
{
    // No take-over here: the object is passed as a plain pointer, and nil fails with the
    // operation's name.
    manager.unregisterFromComponent(&requireObject(object, "unregisterFromComponent"), name);
}

bool attributeExists(const GameObject& object, int attribute)
{
    // Scripts give attribute ids as integers, which are cast to Attribute as they are.
    return object.attributeExists(static_cast<Attribute>(attribute));
}

int removeAttribute(GameObject& object, int attribute)
{
    return object.removeAttribute(static_cast<Attribute>(attribute));
}

// The three script forms of "setAnimationState".
void setAnimationStateByName(GameObject* self, const std::string& name)
{
    setAnimationState(self, name);
}

// Each form forwards to the setAnimationState overload with the same arguments; a name alone, a
// name and value, or a name, value and mode select among them.
void setAnimationStateWithValue(GameObject* self, const std::string& name, float value)
{
    setAnimationState(self, name, value);
}

void setAnimationStateWithMode(GameObject* self, const std::string& name, float value, int mode)
{
    setAnimationState(self, name, value, mode);
}

} // namespace

luabind::scope bindCoreManagers()
{
    using namespace luabind;
    // createObject is registered twice under one name, while getObject and deleteObject are bound
    // straight to the members. Neither manager has a script constructor.
    return class_<ObjectManager>("ObjectManager")
               .def("createObject", &createBareObject)
               .def("createObject", &createTypedObject)
               .def("registerToComponents", &registerToComponents)
               .def("getObject", &ObjectManager::getObject)
               .def("deleteObject", &ObjectManager::deleteObject),
           class_<ComponentManager>("ComponentManager")
               .def("registerToComponent", &registerToComponent)
               .def("unregisterFromComponent", &unregisterFromComponent);
}

luabind::scope bindGameObject()
{
    using namespace luabind;
    // The int constructor makes objects owned by Lua until registerToComponent or
    // registerToComponents hands them to the object manager. adopt(_3) on setSpawnList makes Lua
    // give up ownership of the spawn list passed as the second argument. The three
    // setAnimationState forms share one name and differ by argument count.
    return class_<GameObject>("GameObject")
        .def(constructor<int>())
        .def("attributeExists", &attributeExists)
        .def("removeAttribute", &removeAttribute)
        .def("getID", &GameObject::getID)
        .def("getString", &GameObject::getString)
        .def("getInt", &GameObject::getInt)
        .def("getFloat", &GameObject::getFloat)
        .def("getBool", &GameObject::getBool)
        .def("getVector3", &GameObject::getVector3)
        .def("getSceneNode", &GameObject::getSceneNode)
        .def("getGameObject", &GameObject::getGameObject)
        .def("getEntity", &GameObject::getEntity)
        .def("getCamera", &GameObject::getCamera)
        .def("getWeaponInventory", &GameObject::getWeaponInventory)
        .def("getInventory", &GameObject::getInventory)
        .def("getSoundList", &GameObject::getSoundList)
        .def("getParticleEffectList", &GameObject::getParticleEffectList)
        .def("getLightList", &GameObject::getLightList)
        .def("getTimer", &GameObject::getTimer)
        .def("getInteractionList", &GameObject::getInteractionList)
        .def("setStringAndNotify", &GameObject::setStringAndNotify)
        .def("setString", &GameObject::setString)
        .def("setInt", &GameObject::setInt)
        .def("setFloat", &GameObject::setFloat)
        .def("setBool", &GameObject::setBool)
        .def("setBoolAndNotify", &GameObject::setBoolAndNotify)
        .def("setStringList", &GameObject::setStringList)
        .def("setVector2", &GameObject::setVector2)
        .def("setVector3", &GameObject::setVector3)
        .def("setVector3AndNotify", &GameObject::setVector3AndNotify)
        .def("setQuaternion", &GameObject::setQuaternion)
        .def("setGameObject", &GameObject::setGameObject)
        .def("setInventory", &GameObject::setInventory)
        .def("setColourValue", &GameObject::setColourValue)
        .def("setSpawnList", &GameObject::setSpawnList, adopt(_3))
        .def("setTimer", &GameObject::setTimer)
        .def("getBBoxMiddleHeight", &getBBoxMiddleHeight)
        .def("equipClothing", &equipClothing)
        .def("unEquipClothing", &unEquipClothing)
        .def("equipItem", &equipItem)
        .def("unEquipItem", &unEquipItem)
        .def("reAttachEntitySceneNode", &reAttachEntitySceneNode)
        .def("setAnimationState", &setAnimationStateByName)
        .def("setAnimationState", &setAnimationStateWithValue)
        .def("setAnimationState", &setAnimationStateWithMode)
        .def("removeAnimationState", &removeAnimationState)
        .def("getBonePosition", &getBonePosition)
        .def("getViewportTransform", &getViewportTransform)
        .def("setSteeringOrders", &setSteeringOrdersFromScript);
}

} // namespace Wyrmhollow
