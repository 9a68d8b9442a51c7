#pragma once
#include "components/GameWindowInput.h"
#include "core/GameComponent.h"

#include <OISKeyboard.h>

namespace Wyrmhollow {

class GameObject;

// The "KeyboardControl" component: owns the keyboard of the game window and
// applies each pressed key to the game state (name typing, the ready screen,
// pause, restart, quitting, the frame-rate display, the music volume,
// screenshots, the camera view). The only place where these keys are read.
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

    // The controlled object is ObjectManager::getObject(id) (null, logged,
    // for an id not in use).
    void setControlledGameObject(int id);
    GameObject* getControlledGameObject() const { return controlled_; }

    // Applies the key to the current game state; always true.
    bool keyPressed(const OIS::KeyEvent& event) override;
    bool keyReleased(const OIS::KeyEvent&) override { return true; }

private:
    void changeMusicVolume(int state);
    void handleOutsidePlay(int state, const OIS::KeyEvent& event);
    void handleNameInput(const OIS::KeyEvent& event);
    void handleRunning(const OIS::KeyEvent& event);

    GameWindowInput input_;
    OIS::Keyboard* keyboard_ = nullptr;
    GameObject* controlled_ = nullptr;
};

} // namespace Wyrmhollow
