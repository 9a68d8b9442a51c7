#pragma once
#include <OISPrereqs.h>

#include <string>

namespace Ogre {
class RenderWindow;
}

namespace Wyrmhollow {

// One OIS input system of its own with one buffered device (keyboard or
// mouse) on Ogre's game window. The keyboard is never grabbed. The mouse
// grabs and hides the pointer (the game draws its own crosshair): the
// pointer is kept inside the window, so turning never ends at its edge.
// The environment variable WH_MOUSE_GRAB=0 leaves the pointer free, for
// tests that share one display. Without a game window there is no device.
class GameWindowInput
{
public:
    // An OIS failure is thrown as Ogre's exception number 42 with the OIS
    // text and the given source.
    GameWindowInput(OIS::Type type, const std::string& source);
    ~GameWindowInput();
    GameWindowInput(const GameWindowInput&) = delete;
    GameWindowInput& operator=(const GameWindowInput&) = delete;

    // The device, or null without a game window.
    OIS::Object* device() const { return device_; }

    // Ogre's auto-created window, or null.
    static Ogre::RenderWindow* gameWindow();

    // Whether a mouse made now grabs and hides the pointer: yes unless
    // WH_MOUSE_GRAB is "0".
    static bool grabsPointer();

private:
    OIS::InputManager* inputManager_ = nullptr;
    OIS::Object* device_ = nullptr;
};

} // namespace Wyrmhollow
