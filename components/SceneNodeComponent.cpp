/*
 * Gives each registered object default transform and tooltip attributes plus its own child of the
 * root scene node. Every frame it copies position, scale and orientation onto that node. It also
 * deletes objects outside worldBounds_ or farther than their destroy radius from object 0. The
 * scene manager is looked up by name once and cached for registration, unregistration and
 * setWorldBounds. Unregistration removes the attributes, detaches the node's floating text and
 * destroys the node.
 */
#include "components/SceneNodeComponent.h"

#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "core/Utilities.h"
#include "gui/GUIManager.h"
#include "core/Log.h"

#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>

namespace Wyrmhollow {

SceneNodeComponent::SceneNodeComponent()
    : GameComponent("SceneNode")
{
}

Ogre::SceneManager* SceneNodeComponent::sceneManager()
{
    // The lookup runs only on first use; later calls return the cached pointer.
    if (!sceneManager_)
        sceneManager_ = Ogre::Root::getSingleton().getSceneManager("SceneManager");
    return sceneManager_;
}

void SceneNodeComponent::onObjectRegister(GameObject* object)
{
    // The default y of -50 lies below the default world bounds' lowest y of -5, so an object never
    // given a position is deleted on its first update.
    object->addAttribute(AttrPosition, Ogre::Vector3(0.0f, -50.0f, 0.0f), false);
    object->addAttribute(AttrOrientation, Ogre::Quaternion::IDENTITY, false);
    object->addAttribute(AttrScaling, Ogre::Vector3(1.0f, 1.0f, 1.0f), false);
    object->addAttribute(AttrTooltipText, std::string("TooltipText here"), false);
    object->addAttribute(AttrTooltipVisible, false, false);
    object->addAttribute(AttrTooltipOffset, Ogre::Vector3::ZERO, false);
    const std::string name = object->getAttribute<std::string>(AttrGameObjectName) + "_SceneNode";
    Ogre::SceneNode* node = sceneManager()->getRootSceneNode()->createChildSceneNode(name);
    object->setAttribute(AttrSceneNode, node, false);
}

void SceneNodeComponent::onObjectUnregister(GameObject* object)
{
    object->removeAttribute(AttrPosition);
    object->removeAttribute(AttrOrientation);
    object->removeAttribute(AttrScaling);
    object->removeAttribute(AttrTooltipText);
    object->removeAttribute(AttrTooltipVisible);
    object->removeAttribute(AttrTooltipOffset);
    // The check lets an object whose node was never set be unregistered without a failing read.
    if (object->attributeExists(AttrSceneNode)) {
        Ogre::SceneNode* node = object->getAttribute<Ogre::SceneNode*>(AttrSceneNode);
        // Its floating text is dropped first, so the GUI keeps no element tied to a node about to
        // be destroyed.
        GUIManager::getSingleton().removeFloatingTextElement(node);
        // Children of other components (the entity's node, the camera chain)
        // are only detached; their owners destroy them.
        sceneManager()->destroySceneNode(node);
        object->removeAttribute(AttrSceneNode);
    }
}

void SceneNodeComponent::update(const Ogre::FrameEvent&)
{
    ObjectManager& objects = ObjectManager::getSingleton();
    // Without a hero in the scene (menus, before the level) no object is too
    // far from it.
    GameObject* hero = objects.findObject(0);
    const bool heroKnown = hero && hero->attributeExists(AttrPosition);
    const Ogre::Vector3 heroPosition =
        heroKnown ? hero->getAttribute<Ogre::Vector3>(AttrPosition) : Ogre::Vector3::ZERO;

    for (GameObject* object : getRegisteredObjects()) {
        const Ogre::Vector3 position = object->getAttribute<Ogre::Vector3>(AttrPosition);
        Ogre::SceneNode* node = object->getAttribute<Ogre::SceneNode*>(AttrSceneNode);
        node->setPosition(position);
        node->setScale(object->getAttribute<Ogre::Vector3>(AttrScaling));
        node->setOrientation(object->getAttribute<Ogre::Quaternion>(AttrOrientation));

        const int id = object->getID();
        // Logging after deleteObject still reads the object's tooltip, which relies on the
        // deletion taking effect only at the end of the frame.
        if (!worldBounds_.contains(position)) {
            objects.deleteObject(id, true);
            writeProgramLog("Deleted object " + object->getAttribute<std::string>(AttrTooltipText) +
                            "(ID " + toString(id) + ") due to exceeding world limits.");
            writeProgramLog("Position on deletion was: " + Ogre::StringConverter::toString(position));
        }
        // An object with no AttrDestroyRadius is never removed for distance.
        if (heroKnown && object->attributeExists(AttrDestroyRadius) &&
            position.distance(heroPosition) > object->getAttribute<float>(AttrDestroyRadius))
            objects.deleteObject(id, true);
    }
}

void SceneNodeComponent::setWorldBounds(Ogre::AxisAlignedBox bounds)
{
    worldBounds_ = bounds;
    // The limits are stored even before the scene manager exists. They are only passed on as
    // "Size" when it is present, since sceneManager() would look it up by name.
    if (Ogre::Root::getSingleton().hasSceneManager("SceneManager"))
        sceneManager()->setOption("Size", &bounds);
}

} // namespace Wyrmhollow
