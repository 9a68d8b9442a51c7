// The scene types and the component classes of the scene for scripts.
#include "components/CameraComponent.h"
#include "core/ComponentManager.h"
#include "core/GameComponent.h"
#include "scripting/ScriptArgumentChecks.h"
#include "scripting/ScriptInterface.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreSceneNode.h>

#include <luabind/luabind.hpp>

#include <stdexcept>

namespace Wyrmhollow {

namespace {

void shareSkeleton(Ogre::Entity& entity, Ogre::Entity* other)
{
    // A nil entity becomes a Lua error naming shareSkeletonInstanceWith instead of reaching Ogre.
    requireArgument(other, "shareSkeletonInstanceWith", "entity");
    // Ogre would free the entity's own skeleton instance and then share it.
    if (other == &entity)
        throw std::invalid_argument("shareSkeletonInstanceWith: an entity can not share with itself");
    entity.shareSkeletonInstanceWith(other);
}

void detachEntity(Ogre::Entity& entity)
{
    entity.detachFromParent();
}

// Ogre's node orientation is relative to the parent node, not the world, and is returned by value.
Ogre::Quaternion nodeOrientation(const Ogre::SceneNode& node)
{
    return node.getOrientation();
}

void attachEntity(Ogre::SceneNode& node, Ogre::Entity* entity)
{
    // Nil is refused before Ogre sees it; Ogre itself throws when the entity is still attached
    // elsewhere, so scripts call detachFromParent first.
    requireArgument(entity, "attachObject", "entity");
    node.attachObject(entity);
}

} // namespace

luabind::scope bindEntity()
{
    using namespace luabind;
    return class_<Ogre::Entity>("Entity")
        .def("shareSkeletonInstanceWith", &shareSkeleton)
        .def("detachFromParent", &detachEntity);
}

luabind::scope bindCameraClasses()
{
    using namespace luabind;
    // Camera is registered with no methods, only so that camera pointers can pass between C++ and
    // Lua as a typed value.
    return class_<Ogre::Camera>("Camera"),
           class_<CameraComponent>("CameraComponent")
               .def("setActiveCamera", &CameraComponent::setActiveCamera);
}

luabind::scope bindSceneNode()
{
    using namespace luabind;
    return class_<Ogre::SceneNode>("SceneNode")
        .def("getOrientation", &nodeOrientation)
        .def("attachObject", &attachEntity);
}

void fillComponentInstanceFields(lua_State* state)
{
    // Indexes the global CameraComponent table, so this must run after bindCameraClasses is
    // registered in this state; it stores whatever the component manager finds under "Camera".
    luabind::globals(state)["CameraComponent"]["instance"] =
        ComponentManager::getSingleton().findComponent<CameraComponent>("Camera");
}

} // namespace Wyrmhollow
