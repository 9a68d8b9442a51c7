/*
 * Reads the game window's keyboard through its own GameWindowInput and uses keys in two ways.
 * Presses reach keyPressed when update captures the keyboard, and are dispatched by the
 * GameLoopControl state to the name-entry, menu, pause, game-over or in-play handlers. Held keys,
 * real or injected, are polled once a frame during play. Depending on the controlled object's
 * AttrKeyboardControlScheme, they either move its camera or set its walking velocity, speed and
 * animation. The controlled object is kept by id and forgotten when it is unregistered.
 */
#include "components/KeyboardControlComponent.h"

#include "core/Attribute.h"
#include "core/GameLoopControl.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "core/SettingsStore.h"
#include "core/Utilities.h"
#include "animation/BlendManager.h"
#include "components/CameraComponent.h"
#include "core/ComponentManager.h"
#include "gui/LogDisplayManager.h"
#include "world/GameStates.h"
#include "world/InventoryComponent.h"
#include "world/WeaponInventory.h"

#include <OgreCamera.h>
#include <OgreMath.h>
#include <OgreQuaternion.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreVector.h>

#include <cmath>
#include <string>

namespace Wyrmhollow {

namespace {

bool isEnterKey(OIS::KeyCode key)
{
    return key == OIS::KC_RETURN || key == OIS::KC_NUMPADENTER;
}

} // namespace

// keyboard_ is initialised from input_, so input_ must stay declared before it. Without a window
// the device is null and no callback is set.
KeyboardControlComponent::KeyboardControlComponent()
    : GameComponent("KeyboardControl"), input_(OIS::OISKeyboard, "KeyboardControlComponent"),
      keyboard_(static_cast<OIS::Keyboard*>(input_.device()))
{
    if (keyboard_)
        keyboard_->setEventCallback(this);
}

KeyboardControlComponent::~KeyboardControlComponent() = default;

// The object is forgotten only when its id matches the controlled one.
void KeyboardControlComponent::onObjectUnregister(GameObject* object)
{
    controlled_.forget(object);
}

void KeyboardControlComponent::setControlledGameObject(int id)
{
    controlled_.set(id);
}

// A key counts as held if the device reports it or it was injected. An injected key stays held
// until injectKeyHeld(key, false).
bool KeyboardControlComponent::isKeyDown(OIS::KeyCode key) const
{
    return (keyboard_ && keyboard_->isKeyDown(key)) || injectedHeld_.count(key) > 0;
}

void KeyboardControlComponent::injectKeyHeld(OIS::KeyCode key, bool held)
{
    if (held)
        injectedHeld_.insert(key);
    else
        injectedHeld_.erase(key);
}

void KeyboardControlComponent::update(const Ogre::FrameEvent& evt)
{
    // Capture comes first and runs in every game state, because it delivers the buffered presses
    // to keyPressed. The held-key polling below runs only in GAMESTATE_RUNNING with a controlled
    // object.
    if (keyboard_)
        keyboard_->capture();
    GameObject* controlled = getControlledGameObject();
    GameLoopControl* loop = GameLoopControl::get();
    if (!controlled || !loop || loop->getCurrentState() != GAMESTATE_RUNNING)
        return;
    // Any scheme other than "Camera" or "Character" leaves the object untouched. "Character" also
    // needs at least one registered object.
    const std::string scheme = controlled->getAttribute<std::string>(AttrKeyboardControlScheme);
    if (scheme == "Camera")
        moveCamera(*controlled, evt.timeSinceLastFrame);
    else if (scheme == "Character" && !getRegisteredObjects().empty())
        steerCharacter(*controlled);
}

void KeyboardControlComponent::moveCamera(GameObject& controlled, float seconds)
{
    Ogre::Camera* camera = controlled.getAttribute<Ogre::Camera*>(AttrCamera);
    // Ten units a second scaled by frame time: a 0.02 s frame moves 0.2 units. When both keys of a
    // pair are held, the later assignment wins, so D beats A and S beats W.
    const float step = seconds * 10.0f;
    Ogre::Vector3 move = Ogre::Vector3::ZERO;
    if (isKeyDown(OIS::KC_A))
        move.x = -step;
    if (isKeyDown(OIS::KC_D))
        move.x = step;
    if (isKeyDown(OIS::KC_W))
        move.z = -step;
    if (isKeyDown(OIS::KC_S))
        move.z = step;
    if (camera)
        camera->moveRelative(move);
}

std::string KeyboardControlComponent::animationStateFor(const Ogre::Vector3& direction)
{
    // The direction is checked before the camera turn, so components are exactly -1, 0 or 1. x is
    // tested first: D with W, (1, 0, -1), gives "StrafeRight". A with D cancels to x 0 and falls
    // through to the z tests.
    if (direction.x == -1.0f)
        return "StrafeLeft";
    if (direction.x == 1.0f)
        return "StrafeRight";
    if (direction.z == -1.0f)
        return "Run";
    if (direction.z == 1.0f)
        return "WalkBackwards";
    return "Idle";
}

void KeyboardControlComponent::steerCharacter(GameObject& controlled)
{
    // Opposite keys cancel. The sum is not normalised, so a diagonal has length about 1.41 while a
    // single key gives 1.
    Ogre::Vector3 direction = Ogre::Vector3::ZERO;
    if (isKeyDown(OIS::KC_D))
        direction += Ogre::Vector3(1, 0, 0);
    if (isKeyDown(OIS::KC_A))
        direction += Ogre::Vector3(-1, 0, 0);
    if (isKeyDown(OIS::KC_S))
        direction += Ogre::Vector3(0, 0, 1);
    if (isKeyDown(OIS::KC_W))
        direction += Ogre::Vector3(0, 0, -1);
    // Existence is checked before the value is read, and a null manager is skipped, so objects
    // without animation are still steered.
    if (controlled.attributeExists(AttrAnimationBlendManager)) {
        if (BlendManager* blend = controlled.getAttribute<BlendManager*>(AttrAnimationBlendManager))
            blend->setAnimationState(animationStateFor(direction), 1.0f);
    }
    // Without an active camera the direction stays unturned.
    auto* cameras = ComponentManager::getSingleton().findComponent<CameraComponent>("Camera");
    if (Ogre::Camera* camera = cameras ? cameras->getActiveCamera() : nullptr) {
        // Only the camera's yaw turns the direction, about the Y axis. W therefore walks along the
        // camera's horizontal facing, and the camera's pitch never tilts the movement.
        const Ogre::Radian yaw = camera->getDerivedOrientation().getYaw();
        direction = Ogre::Quaternion(yaw, Ogre::Vector3::UNIT_Y) * direction;
    }
    controlled.setAttribute(AttrVelocity, direction, false);
    // The speed is 2 whenever a direction remains, and 0 when no key or only cancelling keys are
    // held.
    controlled.setAttribute(AttrTargetSpeed, direction.isZeroLength() ? 0 : 2, false);
}

bool KeyboardControlComponent::keyPressed(const OIS::KeyEvent& event)
{
    GameLoopControl* loop = GameLoopControl::get();
    // Without a GameLoopControl no key has any effect. The handlers below dereference it, relying
    // on this check.
    if (!loop)
        return true;
    const int state = loop->getCurrentState();
    // M changes the volume in these four states before the state's own handling of the same key.
    if (event.key == OIS::KC_M &&
        (state == GAMESTATE_RUNNING || state == GAMESTATE_MAINMENU ||
         state == GAMESTATE_HERODEAD || state == GAMESTATE_PAUSED))
        changeMusicVolume(state);
    if (state != GAMESTATE_RUNNING)
        handleOutsidePlay(state, event);
    else
        handleRunning(event);
    return true;
}

void KeyboardControlComponent::changeMusicVolume(int state)
{
    SettingsStore& settings = SettingsStore::getSingleton();
    int volume = settings.getValue<int>("MusicVolume") + 20;
    // Each press adds 20 and wraps past 100 to 0: 80 becomes 100, and 100 becomes 0.
    if (volume > 100 || volume < 0)
        volume = 0;
    settings.setValue("MusicVolume", volume);
    settings.save();
    // The value is saved on every press. The confirmation line is not shown on the main menu.
    if (state != GAMESTATE_MAINMENU)
        LogDisplayManager::getSingleton()->addLine("Music volume changed to " + toString(volume) + "%");
}

void KeyboardControlComponent::handleOutsidePlay(int state, const OIS::KeyEvent& event)
{
    GameLoopControl& loop = *GameLoopControl::get();
    // Game over is tested as a bit of the state, so any state carrying that bit ends the game on
    // Enter.
    if ((state & GAMESTATE_GAMEOVER) != 0) {
        if (isEnterKey(event.key))
            loop.setNextState(GAMESTATE_DESTROY);
    } else if (state == GAMESTATE_INFOSCREEN_READY) {
        // Any key leaves the ready screen and starts the game.
        loop.setNextState(GAMESTATE_STARTING);
    } else if (state == GAMESTATE_NAMEINPUT) {
        handleNameInput(event);
    } else if (state == GAMESTATE_MAINMENU) {
        if (event.key == OIS::KC_ESCAPE)
            loop.stop();
    } else if (state == GAMESTATE_CREDITS) {
        if (event.key == OIS::KC_ESCAPE)
            loop.setNextState(GAMESTATE_MAINMENU);
    } else if (state == GAMESTATE_PAUSED) {
        if (event.key == OIS::KC_ESCAPE)
            loop.setNextState(GAMESTATE_RUNNING);
        else if (event.key == OIS::KC_Q)
            loop.stop();
        else if (isEnterKey(event.key))
            loop.setNextState(GAMESTATE_DESTROY);
    }
}

void KeyboardControlComponent::handleNameInput(const OIS::KeyEvent& event)
{
    GameLoopControl& loop = *GameLoopControl::get();
    std::string& name = loop.getPlayerNameInput();
    // Escape, Backspace and Enter act first. The typed character is checked separately below, and
    // control keys whose text is below 32 add nothing.
    if (event.key == OIS::KC_ESCAPE) {
        loop.commitPlayerName(false);
    } else if (event.key == OIS::KC_BACK) {
        if (!name.empty())
            name.pop_back();
        loop.checkPlayerNameLength();
    } else if (isEnterKey(event.key)) {
        loop.commitPlayerName(true);
    }
    const unsigned text = event.text;
    // Accepts only printable ASCII from space upward, excluding the double quote, single quote and
    // backtick, and only while the name is shorter than 32 characters.
    if (text >= 32 && text < 128 && text != '"' && text != '\'' && text != '`' &&
        name.size() < 32) {
        // A semicolon is stored as a colon.
        name += text == ';' ? ':' : static_cast<char>(text);
        loop.checkPlayerNameLength();
    }
}

void KeyboardControlComponent::handleRunning(const OIS::KeyEvent& event)
{
    GameLoopControl& loop = *GameLoopControl::get();
    switch (event.key) {
    case OIS::KC_ESCAPE:
        loop.setNextState(GAMESTATE_PAUSED);
        break;
    case OIS::KC_F12:
        // Without a game window F12 does nothing. The file name carries a random whole number, for
        // example "Screenshot4711.png".
        if (Ogre::RenderWindow* window = GameWindowInput::gameWindow()) {
            const int n = static_cast<int>(Ogre::Math::RangeRandom(0, 10000));
            window->writeContentsToFile("Screenshot" + toString(n) + ".png");
        }
        break;
    // The 8 key is not in this list, so it selects no weapon.
    case OIS::KC_1: case OIS::KC_2: case OIS::KC_3: case OIS::KC_4: case OIS::KC_5:
    case OIS::KC_6: case OIS::KC_7: case OIS::KC_9: case OIS::KC_0: case OIS::KC_E:
    case OIS::KC_Q: case OIS::KC_R:
        handleWeaponKey(event.key);
        break;
    case OIS::KC_F9:
        loop.toggleFpsDisplay();
        break;
    case OIS::KC_TAB:
        if (GameObject* controlled = getControlledGameObject()) {
            // The float pitch is compared with a 0.1 tolerance. At -30 the view switches to offset
            // (0, 18, -10) with pitch -45; at any other pitch it returns to (0, 7, -8) with -30.
            const bool lowView =
                std::fabs(controlled->getAttribute<float>(AttrCameraPitch) + 30.0f) < 0.1f;
            controlled->setAttribute(AttrCameraNodeOffset,
                                      lowView ? Ogre::Vector3(0, 18, -10) : Ogre::Vector3(0, 7, -8),
                                      true);
            controlled->setAttribute(AttrCameraPitch, lowView ? -45.0f : -30.0f, true);
        }
        break;
    default:
        break;
    }
}

void KeyboardControlComponent::handleWeaponKey(OIS::KeyCode key)
{
    GameObject* controlled = getControlledGameObject();
    // Without a controlled object or weapon inventory, the key does nothing and the inventory
    // timer is not started.
    if (!controlled || !controlled->attributeExists(AttrWeaponInventory))
        return;
    WeaponInventory* weapons = controlled->getAttribute<WeaponInventory*>(AttrWeaponInventory);
    if (!weapons)
        return;
    // OIS numbers keys 1 to 7 consecutively, so KC_3 selects index 2. Keys 9 and 0 select 8 and 9,
    // and no key selects index 7.
    if (key >= OIS::KC_1 && key <= OIS::KC_7)
        weapons->selectWeapon(static_cast<unsigned>(key - OIS::KC_1));
    else if (key == OIS::KC_9)
        weapons->selectWeapon(8);
    else if (key == OIS::KC_0)
        weapons->selectWeapon(9);
    else if (key == OIS::KC_E)
        weapons->selectNextWeapon();
    else if (key == OIS::KC_Q)
        weapons->selectPreviousWeapon();
    else if (key == OIS::KC_R)
        weapons->requestReload();
    // Every handled weapon key starts the inventory's timer, even when the selection did not
    // change, provided an "Inventory" component exists.
    if (auto* inventory = ComponentManager::getSingleton().findComponent<InventoryComponent>("Inventory"))
        inventory->startWeaponInventoryTimer();
}

} // namespace Wyrmhollow
