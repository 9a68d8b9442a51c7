/*
 * Gives each registered object a camera hung from a chain of four scene nodes, keeps those nodes
 * in step with the object's camera attributes, and tracks which camera the game window's first
 * viewport shows. Registration creates the nodes, the attributes and the camera, and
 * unregistration destroys them, forgetting the active camera when it belonged to that object. Each
 * update reapplies only the attributes that the notification service reports as changed.
 * setActiveCamera wires one camera to the viewport, the GUI and the deferred shading.
 */
#include "components/CameraComponent.h"

#include "core/Exceptions.h"
#include "core/GameObject.h"
#include "core/NotificationService.h"
#include "graphics/DeferredShadingSystem.h"
#include "gui/GUIManager.h"

#include <OgreCamera.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreViewport.h>

namespace Wyrmhollow {

namespace {

// In degrees; used only when the object has no AttrCameraFOV.
const float DefaultFieldOfView = 75.0f;

// Builds an absolute orientation, so update replaces a node's rotation rather than adding to it.
Ogre::Quaternion about(float degrees, const Ogre::Vector3& axis)
{
    return Ogre::Quaternion(Ogre::Degree(degrees), axis);
}

} // namespace

CameraComponent::CameraComponent()
    : GameComponent("Camera")
{
}

CameraComponent::~CameraComponent()
{
    // Takes begin() afresh on each pass, relying on unregisterObject to take the object out of the
    // set. Otherwise the loop would never end.
    while (!getRegisteredObjects().empty())
        unregisterObject(*getRegisteredObjects().begin());
    // Clears the GUI's camera too; the window may be absent, in which case its viewports are left
    // alone.
    forgetActiveCamera();
    if (Ogre::RenderWindow* window = gameWindow())
        window->removeAllViewports();
}

Ogre::RenderWindow* CameraComponent::gameWindow()
{
    return Ogre::Root::getSingleton().getAutoCreatedWindow();
}

Ogre::SceneManager* CameraComponent::sceneManager()
{
    if (!sceneManager_)
        sceneManager_ = Ogre::Root::getSingleton().getSceneManager("SceneManager");
    return sceneManager_;
}

void CameraComponent::onObjectRegister(GameObject* object)
{
    const std::string name = object->getAttribute<std::string>(AttrGameObjectName);
    // The entity's node is preferred so that the camera follows the entity; the bare scene node
    // serves while there is none.
    Ogre::SceneNode* parent = object->attributeExists(AttrEntitySceneNode)
                                  ? object->getAttribute<Ogre::SceneNode*>(AttrEntitySceneNode)
                                  : object->getAttribute<Ogre::SceneNode*>(AttrSceneNode);
    // The node names derive from the object's name, so each object needs a distinct name.
    Ogre::SceneNode* node = parent->createChildSceneNode(name + "_CameraNode");
    Ogre::SceneNode* yawNode = node->createChildSceneNode(name + "_CameraYawNode");
    Ogre::SceneNode* pitchNode = yawNode->createChildSceneNode(name + "_CameraPitchNode");
    Ogre::SceneNode* rollNode = pitchNode->createChildSceneNode(name + "_CameraRollNode");

    object->addAttribute(AttrCameraNodeOffset, Ogre::Vector3::ZERO, false);
    node->translate(object->getAttribute<Ogre::Vector3>(AttrCameraNodeOffset),
                    Ogre::Node::TS_PARENT);
    object->addAttribute(AttrCameraPitch, 0.0f, false);
    object->addAttribute(AttrCameraYaw, 0.0f, false);
    object->addAttribute(AttrCameraRoll, 0.0f, false);
    // These rotations act on nodes created just above, so they match the absolute orientations
    // that update later sets.
    pitchNode->pitch(Ogre::Degree(object->getAttribute<float>(AttrCameraPitch)));
    yawNode->yaw(Ogre::Degree(object->getAttribute<float>(AttrCameraYaw)));
    rollNode->roll(Ogre::Degree(object->getAttribute<float>(AttrCameraRoll)));

    Ogre::Camera* camera = sceneManager()->createCamera(name + "_Camera");
    camera->setNearClipDistance(0.1f);
    camera->setFarClipDistance(2000.0f);
    const int fieldOfView = object->attributeExists(AttrCameraFOV)
                                ? object->getAttribute<int>(AttrCameraFOV)
                                : static_cast<int>(DefaultFieldOfView);
    camera->setFOVy(Ogre::Degree(float(fieldOfView)));
    // The aspect then follows whichever viewport shows the camera.
    camera->setAutoAspectRatio(true);
    rollNode->attachObject(camera);

    object->setAttribute(AttrCamera, camera, false);
    object->setAttribute(AttrCameraNode, node, false);
    object->setAttribute(AttrCameraYawNode, yawNode, false);
    object->setAttribute(AttrCameraPitchNode, pitchNode, false);
    object->setAttribute(AttrCameraRollNode, rollNode, false);
}

void CameraComponent::onObjectUnregister(GameObject* object)
{
    if (object->attributeExists(AttrCameraNode)) {
        Ogre::SceneNode* node = object->getAttribute<Ogre::SceneNode*>(AttrCameraNode);
        // This destroys the yaw, pitch and roll nodes under the offset node. The camera is
        // detached with them and destroyed separately below.
        node->removeAndDestroyAllChildren();
        sceneManager()->destroySceneNode(node);
    }
    if (object->attributeExists(AttrCamera)) {
        Ogre::Camera* camera = object->getAttribute<Ogre::Camera*>(AttrCamera);
        // The active camera is forgotten before it is destroyed, so activeCamera_ and the GUI
        // never keep a pointer to a freed camera.
        if (camera == activeCamera_)
            forgetActiveCamera();
        sceneManager()->destroyCamera(camera);
        object->removeAttribute(AttrCamera);
    }
    // These attributes would otherwise still point at destroyed nodes.
    object->removeAttribute(AttrCameraNode);
    object->removeAttribute(AttrCameraYawNode);
    object->removeAttribute(AttrCameraPitchNode);
    object->removeAttribute(AttrCameraRollNode);
}

void CameraComponent::update(const Ogre::FrameEvent&)
{
    NotificationService& notes = NotificationService::getSingleton();
    for (GameObject* object : getRegisteredObjects()) {
        if (notes.hasAttributeChanged(object, AttrCameraNodeOffset)) {
            Ogre::SceneNode* node = object->getAttribute<Ogre::SceneNode*>(AttrCameraNode);
            // Resetting before translating stops offsets from piling up. For example, changing the
            // offset from (0,2,0) to (0,3,0) leaves the node at (0,3,0), not (0,5,0).
            node->setPosition(Ogre::Vector3::ZERO);
            node->translate(object->getAttribute<Ogre::Vector3>(AttrCameraNodeOffset),
                            Ogre::Node::TS_PARENT);
        }
        // For example, a yaw of 90 followed later by 45 ends at 45, because the orientation is set
        // rather than turned.
        if (notes.hasAttributeChanged(object, AttrCameraYaw))
            object->getAttribute<Ogre::SceneNode*>(AttrCameraYawNode)
                ->setOrientation(about(object->getAttribute<float>(AttrCameraYaw), Ogre::Vector3::UNIT_Y));
        if (notes.hasAttributeChanged(object, AttrCameraPitch))
            object->getAttribute<Ogre::SceneNode*>(AttrCameraPitchNode)
                ->setOrientation(about(object->getAttribute<float>(AttrCameraPitch), Ogre::Vector3::UNIT_X));
        if (notes.hasAttributeChanged(object, AttrCameraRoll))
            object->getAttribute<Ogre::SceneNode*>(AttrCameraRollNode)
                ->setOrientation(about(object->getAttribute<float>(AttrCameraRoll), Ogre::Vector3::UNIT_Z));
    }
}

void CameraComponent::setActiveCamera(Ogre::Camera* camera)
{
    if (!camera)
        throwOgreException(0, "setActiveCamera needs a camera.", "CameraComponent");
    Ogre::RenderWindow* window = gameWindow();
    if (!window)
        throwOgreException(0, "setActiveCamera needs the game window.", "CameraComponent");
    // An existing first viewport is reused, and its camera is only swapped when it differs.
    if (window->getNumViewports() > 0) {
        Ogre::Viewport* viewport = window->getViewport(0);
        if (viewport->getCamera() != camera)
            viewport->setCamera(camera);
        // A compositor chain on the viewport hands the camera on to the
        // viewports of its render textures, which the camera then names as
        // its own: the deferred shading below must get the window's.
        camera->_notifyViewport(viewport);
    } else {
        // A new viewport covers the whole window at z-order 0.
        Ogre::Viewport* viewport = window->addViewport(camera, 0, 0.0f, 0.0f, 1.0f, 1.0f);
        viewport->setBackgroundColour(Ogre::ColourValue::Black);
    }
    activeCamera_ = camera;
    GUIManager::getSingleton().setActiveCamera(camera);
    // The camera is recorded before the GUI and the deferred shading are told about it.
    DeferredShadingSystem::getSingleton().setCamera(camera);
}

void CameraComponent::forgetActiveCamera()
{
    if (!activeCamera_)
        return;
    activeCamera_ = nullptr;
    // The GUI may already be gone during destruction, hence the pointer check. The deferred
    // shading is not told.
    if (GUIManager* gui = GUIManager::getSingletonPtr())
        gui->setActiveCamera(nullptr);
}

} // namespace Wyrmhollow
