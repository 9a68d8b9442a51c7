/*
 * Opens one OIS input system and one buffered device on Ogre's auto-created window, passing the
 * window handle and X11 grab settings. Only a mouse asks for grab and hide, and only when
 * grabsPointer allows it. On an OIS error, whatever was built is torn down and the error is
 * rethrown as an Ogre exception. The destructor frees the device and the system together.
 */
#include "components/GameWindowInput.h"

#include "core/Exceptions.h"

#include <OISException.h>
#include <OISInputManager.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>

#include <cstdlib>
#include <string>

namespace Wyrmhollow {

Ogre::RenderWindow* GameWindowInput::gameWindow()
{
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    return root ? root->getAutoCreatedWindow() : nullptr;
}

bool GameWindowInput::grabsPointer()
{
    const char* grab = std::getenv("WH_MOUSE_GRAB");
    return !grab || std::string(grab) != "0";
}

GameWindowInput::GameWindowInput(OIS::Type type, const std::string& source)
{
    Ogre::RenderWindow* window = gameWindow();
    if (!window)
        return;
    unsigned long handle = 0;
    window->getCustomAttribute("WINDOW", &handle);
    OIS::ParamList parameters;
    parameters.insert({"WINDOW", std::to_string(handle)});
    // One flag drives both grabbing and hiding, so a pointer left free also stays visible.
    const char* grab = type == OIS::OISMouse && grabsPointer() ? "true" : "false";
    parameters.insert({"x11_keyboard_grab", "false"});
    parameters.insert({"x11_mouse_grab", grab});
    parameters.insert({"x11_mouse_hide", grab});
    try {
        inputManager_ = OIS::InputManager::createInputSystem(parameters);
        device_ = inputManager_->createInputObject(type, true);
    } catch (const OIS::Exception& e) {
        // The system is destroyed here because a throwing constructor gets no destructor call to
        // free it.
        if (inputManager_)
            OIS::InputManager::destroyInputSystem(inputManager_);
        inputManager_ = nullptr;
        throwOgreException(42, e.eText, source);
    }
}

GameWindowInput::~GameWindowInput()
{
    if (inputManager_) {
        inputManager_->destroyInputObject(device_);
        OIS::InputManager::destroyInputSystem(inputManager_);
    }
}

} // namespace Wyrmhollow
