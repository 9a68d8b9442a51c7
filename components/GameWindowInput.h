#pragma once
#include <OISPrereqs.h>

#include <string>

namespace Ogre {
class RenderWindow;
}

namespace Wyrmhollow {

// One OIS input system of its own with one buffered device (keyboard or
// mouse) on Ogre's game window; it never grabs or hides the desktop's
// keyboard and pointer. Without a game window there is no device.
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

private:
    OIS::InputManager* inputManager_ = nullptr;
    OIS::Object* device_ = nullptr;
};

} // namespace Wyrmhollow
