#pragma once
#include "components/ControlledObject.h"
#include "components/GameWindowInput.h"
#include "core/GameComponent.h"

#include <OISKeyboard.h>
#include <OgreVector.h>

#include <set>
#include <string>

namespace Wyrmhollow {

class GameObject;

// The "KeyboardControl" component: owns the keyboard of the game window and
// applies each pressed key to the game state (name typing, the ready screen,
// pause, restart, quitting, the frame-rate display, the music volume,
// screenshots, weapon choice, the camera view); once a frame in play, the
// held keys drive the controlled object's camera or character by its
// AttrKeyboardControlScheme. The only place where these keys are read.
//
// Without Ogre's game window (programs without a render window) no keyboard
// is opened and only injected keys (keyPressed) arrive.
class KeyboardControlComponent : public GameComponent, public OIS::KeyListener
{
public:
    // Opens a buffered OIS keyboard on the game window. An OIS failure is
    // thrown as Ogre's exception number 42 with the OIS text, source
    // "KeyboardControlComponent".
    KeyboardControlComponent();
    ~KeyboardControlComponent() override;

    void onObjectUnregister(GameObject* object) override;
    // Captures the keyboard, which delivers the buffered presses.
    void update(const Ogre::FrameEvent& evt) override;

    // The controlled object is ObjectManager::getObject(id) (none, logged,
    // for an id not in use). It is kept by id: once it is unregistered or
    // destroyed there is no controlled object.
    void setControlledGameObject(int id);
    GameObject* getControlledGameObject() const { return controlled_.get(); }

    // The animation state asked for by an unturned walking direction: a
    // sideways step wins over forward and backward, then "Idle".
    static std::string animationStateFor(const Ogre::Vector3& direction);

    // Applies the key to the current game state; always true.
    bool keyPressed(const OIS::KeyEvent& event) override;
    bool keyReleased(const OIS::KeyEvent&) override { return true; }

    // Keys held as if pressed on the keyboard (for tests and programs
    // without a keyboard device).
    void injectKeyHeld(OIS::KeyCode key, bool held);

private:
    // Whether the key is held now.
    bool isKeyDown(OIS::KeyCode key) const;
    // The "Camera" scheme: W, A, S, D move the object's camera relative to
    // itself by ten units a second.
    void moveCamera(GameObject& controlled, float seconds);
    // The "Character" scheme: W, A, S, D give the walking direction, turned
    // by the active camera's yaw, the running speed and the animation state.
    void steerCharacter(GameObject& controlled);
    void handleWeaponKey(OIS::KeyCode key);
    void changeMusicVolume(int state);
    void handleOutsidePlay(int state, const OIS::KeyEvent& event);
    void handleNameInput(const OIS::KeyEvent& event);
    void handleRunning(const OIS::KeyEvent& event);

    GameWindowInput input_;
    OIS::Keyboard* keyboard_ = nullptr;
    ControlledObject controlled_;
    std::set<OIS::KeyCode> injectedHeld_;
};

} // namespace Wyrmhollow
