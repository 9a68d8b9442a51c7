/*
 * Turns the game window's mouse into camera and character control and into script hook calls. In
 * the constructor, update's capture makes OIS call mousePressed and mouseReleased, which call the
 * scheme's hooks and move the ready screen on to starting. After capturing, update reads the mouse
 * state and applies the turn that matches the controlled object's AttrMouseControlScheme. Without
 * a device, mouseState falls back to injectedState_. The controlled object is held by id in
 * controlled_, and every hook path checks it again through hooksActive.
 */
#include "components/MouseControlComponent.h"

#include "components/CameraComponent.h"
#include "components/PhysicsComponent.h"
#include "core/Attribute.h"
#include "core/ComponentManager.h"
#include "core/GameLoopControl.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "core/SettingsStore.h"
#include "scripting/ScriptManager.h"
#include "world/GameStates.h"
#include "world/WeaponInventory.h"

#include <OgreCamera.h>
#include <OgreException.h>
#include <OgreMath.h>
#include <OgreRay.h>
#include <OgreRenderWindow.h>
#include <OgreSceneNode.h>
#include <OgreViewport.h>

#include <cmath>
#include <OgreRoot.h>

#include <string>

namespace Wyrmhollow {

MouseControlComponent::MouseControlComponent()
    : GameComponent("MouseControl"), input_(OIS::OISMouse, "MouseControlComponent"),
      mouse_(static_cast<OIS::Mouse*>(input_.device()))
{
    // Without a device, the sensitivity stays 1 and no callback is set.
    if (!mouse_)
        return;
    // Programs that load no settings keep the sensitivity 1.
    try {
        // A missing setting throws Ogre::Exception, which is caught so the default of 1 is kept.
        sensitivity_ = static_cast<float>(SettingsStore::getSingleton().getValue<double>("MouseSensitivity"));
    } catch (const Ogre::Exception&) {
    }
    mouse_->setEventCallback(this);
    Ogre::RenderWindow* window = GameWindowInput::gameWindow();
    // OIS keeps width and height mutable, and it bounds the absolute pointer coordinates by them.
    // Those coordinates are what rayCast and the hooks receive.
    const OIS::MouseState& state = mouse_->getMouseState();
    state.width = static_cast<int>(window->getWidth());
    state.height = static_cast<int>(window->getHeight());
}

MouseControlComponent::~MouseControlComponent() = default;

void MouseControlComponent::onObjectUnregister(GameObject* object)
{
    controlled_.forget(object);
}

void MouseControlComponent::setControlledGameObject(int id)
{
    controlled_.set(id);
}

const OIS::MouseState& MouseControlComponent::mouseState() const
{
    return mouse_ ? mouse_->getMouseState() : injectedState_;
}

void MouseControlComponent::update(const Ogre::FrameEvent&)
{
    if (mouse_)
        mouse_->capture();
    if (!hooksActive())
        return;
    // hooksActive has already ruled out a null controlled object. A scheme other than the three
    // below does nothing.
    GameObject& controlled = *getControlledGameObject();
    const std::string scheme = controlled.getAttribute<std::string>(AttrMouseControlScheme);
    const OIS::MouseState& state = mouseState();
    if (scheme == "Camera")
        turnFreeCamera(controlled, state);
    else if (scheme == "Menu")
        turnMenuCamera(controlled, state);
    else if (scheme == "Character")
        turnCharacter(controlled, state);
}

void MouseControlComponent::turnFreeCamera(GameObject& controlled, const OIS::MouseState& state)
{
    Ogre::Camera* camera = controlled.getAttribute<Ogre::Camera*>(AttrCamera);
    if (!camera)
        return;
    // Moving along negative Z goes forward, so a wheel step of +120 moves the camera 6 units
    // forward.
    camera->moveRelative(Ogre::Vector3(0, 0, -state.Z.rel * 0.05f));
    if (state.buttonDown(OIS::MB_Right)) {
        // Example: 10 pixels to the right at sensitivity 1 yaws the camera -1 degree.
        camera->yaw(Ogre::Degree(-state.X.rel * 0.1f * sensitivity_));
        camera->pitch(Ogre::Degree(-state.Y.rel * 0.1f * sensitivity_));
    }
}

void MouseControlComponent::turnMenuCamera(GameObject& controlled, const OIS::MouseState& state)
{
    // Example: a yaw of 215 and an X.rel of -60 give 221, which fails the test below (it is
    // outside 140 to 220) and is dropped. A yaw of 175 and the same X.rel give 181, which is kept.
    const float pitch = controlled.getAttribute<float>(AttrCameraPitch) -
                        state.Y.rel * 0.1f * sensitivity_;
    const float yaw = controlled.getAttribute<float>(AttrCameraYaw) -
                      state.X.rel * 0.1f * sensitivity_;
    // A move that would leave the allowed view is dropped, not clamped.
    if (std::fabs(pitch) < 30.0f)
        controlled.setAttribute(AttrCameraPitch, pitch, true);
    if (std::fabs(yaw - 180.0f) < 40.0f)
        controlled.setAttribute(AttrCameraYaw, yaw, true);
}

void MouseControlComponent::turnCharacter(GameObject& controlled, const OIS::MouseState& state)
{
    if (!controlled.attributeExists(AttrEntitySceneNode))
        return;
    // Example: 100 pixels to the right at sensitivity 1 yaws the node by -0.2 radians. The new
    // orientation is copied into AttrEntityOrientation.
    if (Ogre::SceneNode* node = controlled.getAttribute<Ogre::SceneNode*>(AttrEntitySceneNode)) {
        node->yaw(Ogre::Radian(-state.X.rel * 0.002f * sensitivity_), Ogre::Node::TS_LOCAL);
        controlled.setAttribute(AttrEntityOrientation, node->getOrientation(), false);
    }
    // This runs every frame while a button is held, not only on the press.
    if (state.buttonDown(OIS::MB_Left) || state.buttonDown(OIS::MB_Right)) {
        // The whole mask of held buttons, the middle and further ones too.
        const int mask = state.buttons;
        ScriptManager::getSingleton()->callFunction("Character_MouseButtonDown", &controlled, mask,
                                                    state.X.abs, state.Y.abs);
        // The hook may have deleted or released the object.
        if (getControlledGameObject() != &controlled)
            return;
    }
    if (state.Z.rel == 0)
        return;
    WeaponInventory* weapons = controlled.getAttribute<WeaponInventory*>(AttrWeaponInventory);
    if (!weapons)
        return;
    // Scrolling down (negative Z.rel) selects the next weapon, and scrolling up selects the
    // previous one.
    if (state.Z.rel < 0)
        weapons->selectNextWeapon();
    else
        weapons->selectPreviousWeapon();
}

GameObject* MouseControlComponent::rayCast()
{
    // Capturing first gives the ray the current pointer position, even between frames.
    if (mouse_)
        mouse_->capture();
    GameObject* controlled = getControlledGameObject();
    if (!controlled || !controlled->attributeExists(AttrCamera))
        return nullptr;
    Ogre::Camera* camera = controlled->getAttribute<Ogre::Camera*>(AttrCamera);
    Ogre::Viewport* viewport = camera ? camera->getViewport() : nullptr;
    // A viewport with a size of zero would divide by zero in the normalised coordinates below.
    if (!viewport || viewport->getActualWidth() <= 0 || viewport->getActualHeight() <= 0)
        return nullptr;
    const OIS::MouseState& state = mouseState();
    // The pointer position is divided by the viewport size to give 0..1. For example, pixel 400 on
    // an 800-wide viewport becomes 0.5.
    const Ogre::Ray ray = camera->getCameraToViewportRay(
        static_cast<float>(state.X.abs) / viewport->getActualWidth(),
        static_cast<float>(state.Y.abs) / viewport->getActualHeight());
    // The ray is tested from the camera out to 1000 units along it.
    return PhysicsComponent::rayTestObject(ray.getOrigin(), ray.getPoint(1000.0f), 0);
}

bool MouseControlComponent::hooksActive() const
{
    GameLoopControl* loop = GameLoopControl::get();
    if (!loop || !getControlledGameObject())
        return false;
    const int state = loop->getCurrentState();
    // The script hooks run only in these two states, and only with a controlled object and a
    // running game loop.
    return state == GAMESTATE_RUNNING || state == GAMESTATE_MAINMENU;
}

bool MouseControlComponent::mousePressed(const OIS::MouseEvent& event, OIS::MouseButtonID button)
{
    if (hooksActive()) {
        GameObject* controlled = getControlledGameObject();
        const std::string scheme = controlled->getAttribute<std::string>(AttrMouseControlScheme);
        // The hook name is the scheme plus "_MousePressed", for example "Menu_MousePressed". It
        // receives the button number and the absolute pointer coordinates.
        ScriptManager::getSingleton()->callFunction(scheme + "_MousePressed", controlled,
                                                    static_cast<int>(button), event.state.X.abs,
                                                    event.state.Y.abs);
    }
    // This check runs whether or not the hooks are active, so any button leaves the ready info
    // screen.
    GameLoopControl* loop = GameLoopControl::get();
    if (loop && loop->getCurrentState() == GAMESTATE_INFOSCREEN_READY)
        loop->setNextState(GAMESTATE_STARTING);
    // Returning true lets OIS keep delivering buffered events.
    return true;
}

bool MouseControlComponent::mouseReleased(const OIS::MouseEvent&, OIS::MouseButtonID button)
{
    if (hooksActive()) {
        GameObject* controlled = getControlledGameObject();
        const std::string scheme = controlled->getAttribute<std::string>(AttrMouseControlScheme);
        ScriptManager::getSingleton()->callFunction(scheme + "_MouseReleased", controlled,
                                                    static_cast<int>(button));
    }
    return true;
}

} // namespace Wyrmhollow
