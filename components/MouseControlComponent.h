#pragma once
#include "components/ControlledObject.h"
#include "components/GameWindowInput.h"
#include "core/GameComponent.h"

#include <OISMouse.h>

namespace Wyrmhollow {

class GameObject;

// The "MouseControl" component: owns the mouse of the game window. Button
// presses and releases go to the script hooks named after the controlled
// object's mouse scheme (AttrMouseControlScheme + "_MousePressed" /
// "_MouseReleased"); on the ready screen any button starts the game. Once a
// frame in play or in the main menu, motion and the wheel turn the camera or
// the character by that scheme.
//
// Without Ogre's game window no mouse is opened and only injected events
// (mousePressed, mouseReleased) arrive.
class MouseControlComponent : public GameComponent, public OIS::MouseListener
{
public:
    // Opens a buffered OIS mouse on the game window over the window's size.
    // An OIS failure is thrown as Ogre's exception number 42 with the OIS
    // text, source "MouseControlComponent". With the mouse, the sensitivity
    // is the setting "MouseSensitivity" (1 while the settings hold none).
    MouseControlComponent();
    ~MouseControlComponent() override;

    void onObjectUnregister(GameObject* object) override;
    // Captures the mouse, which delivers the buffered presses and releases.
    void update(const Ogre::FrameEvent& evt) override;

    // As the keyboard's: kept by id, none once unregistered or destroyed.
    void setControlledGameObject(int id);
    GameObject* getControlledGameObject() const { return controlled_.get(); }

    // The object under the pointer: the ray from the controlled object's
    // camera through the pointer, tested by physics over 1000 units. Null
    // without a controlled object, a camera or a viewport.
    GameObject* rayCast();

    bool mouseMoved(const OIS::MouseEvent&) override { return true; }
    bool mousePressed(const OIS::MouseEvent& event, OIS::MouseButtonID button) override;
    bool mouseReleased(const OIS::MouseEvent& event, OIS::MouseButtonID button) override;

    // The state used without a mouse device (tests fill it in).
    OIS::MouseState& injectedState() { return injectedState_; }
    float getSensitivity() const { return sensitivity_; }
    void setSensitivity(float sensitivity) { sensitivity_ = sensitivity; }

private:
    const OIS::MouseState& mouseState() const;
    // "Camera": the wheel moves the camera forward and back; with the right
    // button held, motion yaws and pitches it.
    void turnFreeCamera(GameObject& controlled, const OIS::MouseState& state);
    // "Menu": motion turns the menu view, within 30 degrees of pitch and 40
    // degrees of yaw around 180; moves beyond are dropped.
    void turnMenuCamera(GameObject& controlled, const OIS::MouseState& state);
    // "Character": motion turns the entity; a held button calls
    // "Character_MouseButtonDown"; the wheel cycles weapons.
    void turnCharacter(GameObject& controlled, const OIS::MouseState& state);
    // True in the states where the controlled object's hooks are called.
    bool hooksActive() const;

    GameWindowInput input_;
    OIS::Mouse* mouse_ = nullptr;
    ControlledObject controlled_;
    float sensitivity_ = 1.0f;
    OIS::MouseState injectedState_;
};

} // namespace Wyrmhollow
