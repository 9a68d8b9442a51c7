#pragma once
#include "components/GameWindowInput.h"
#include "core/GameComponent.h"

#include <OISMouse.h>

namespace Wyrmhollow {

class GameObject;

// The "MouseControl" component: owns the mouse of the game window. Button
// presses and releases go to the script hooks named after the controlled
// object's mouse scheme (AttrMouseControlScheme + "_MousePressed" /
// "_MouseReleased"); on the ready screen any button starts the game.
//
// Without Ogre's game window no mouse is opened and only injected events
// (mousePressed, mouseReleased) arrive.
class MouseControlComponent : public GameComponent, public OIS::MouseListener
{
public:
    // Opens a buffered OIS mouse on the game window over the window's size.
    // An OIS failure is thrown as Ogre's exception number 42 with the OIS
    // text, source "MouseControlComponent".
    MouseControlComponent();
    ~MouseControlComponent() override;

    void onObjectUnregister(GameObject* object) override;
    // Captures the mouse, which delivers the buffered presses and releases.
    void update(const Ogre::FrameEvent& evt) override;

    void setControlledGameObject(int id);
    GameObject* getControlledGameObject() const { return controlled_; }

    bool mouseMoved(const OIS::MouseEvent&) override { return true; }
    bool mousePressed(const OIS::MouseEvent& event, OIS::MouseButtonID button) override;
    bool mouseReleased(const OIS::MouseEvent& event, OIS::MouseButtonID button) override;

private:
    // True in the states where the controlled object's hooks are called.
    bool hooksActive() const;

    GameWindowInput input_;
    OIS::Mouse* mouse_ = nullptr;
    GameObject* controlled_ = nullptr;
};

} // namespace Wyrmhollow
