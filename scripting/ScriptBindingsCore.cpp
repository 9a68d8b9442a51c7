// The core classes for scripts: the object and component managers and
// GameObject with its attribute accessors.
#include "core/Attribute.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "graphics/LightList.h"
#include "graphics/ParticleEffectList.h"
#include "world/SoundList.h"
#include "scripting/ScriptInterface.h"
#include "world/InteractionList.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreSceneNode.h>
#include <OgreTimer.h>
#include <luabind/luabind.hpp>

namespace Wyrmhollow {

namespace {

GameObject* createBareObject(ObjectManager& manager)
{
    return manager.createObject();
}

GameObject* createTypedObject(ObjectManager& manager, const std::string& type)
{
    return manager.createObject(type);
}

int registerToComponents(ObjectManager& manager, GameObject* object,
                         std::vector<std::string>* componentNames)
{
    return manager.registerToComponents(object, componentNames ? *componentNames
                                                               : std::vector<std::string>());
}

void registerToComponent(ComponentManager& manager, GameObject* object, const std::string& name)
{
    manager.registerToComponent(object, name);
}

void unregisterFromComponent(ComponentManager& manager, GameObject* object, const std::string& name)
{
    manager.unregisterFromComponent(object, name);
}

bool attributeExists(const GameObject& object, int attribute)
{
    return object.attributeExists(static_cast<Attribute>(attribute));
}

int removeAttribute(GameObject& object, int attribute)
{
    return object.removeAttribute(static_cast<Attribute>(attribute));
}

} // namespace

luabind::scope bindCoreManagers()
{
    using namespace luabind;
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
        .def("setColourValue", &GameObject::setColourValue)
        .def("setTimer", &GameObject::setTimer);
}

} // namespace Wyrmhollow
