#include "components/MouseControlComponent.h"

#include "core/Attribute.h"
#include "core/Exceptions.h"
#include "core/GameLoopControl.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "scripting/ScriptManager.h"
#include "world/GameStates.h"

#include <OISException.h>
#include <OISInputManager.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>

#include <string>

namespace Wyrmhollow {

MouseControlComponent::MouseControlComponent()
    : GameComponent("MouseControl")
{
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    Ogre::RenderWindow* window = root ? root->getAutoCreatedWindow() : nullptr;
    if (!window)
        return;
    unsigned long handle = 0;
    window->getCustomAttribute("WINDOW", &handle);
    OIS::ParamList parameters;
    parameters.insert({"WINDOW", std::to_string(handle)});
    // Never grab or hide the desktop's pointer.
    parameters.insert({"x11_mouse_grab", "false"});
    parameters.insert({"x11_mouse_hide", "false"});
    parameters.insert({"x11_keyboard_grab", "false"});
    try {
        inputManager_ = OIS::InputManager::createInputSystem(parameters);
        mouse_ = static_cast<OIS::Mouse*>(inputManager_->createInputObject(OIS::OISMouse, true));
        mouse_->setEventCallback(this);
        const OIS::MouseState& state = mouse_->getMouseState();
        state.width = static_cast<int>(window->getWidth());
        state.height = static_cast<int>(window->getHeight());
    } catch (const OIS::Exception& e) {
        if (inputManager_)
            OIS::InputManager::destroyInputSystem(inputManager_);
        throwOgreException(42, e.eText, "MouseControlComponent");
    }
}

MouseControlComponent::~MouseControlComponent()
{
    if (inputManager_) {
        inputManager_->destroyInputObject(mouse_);
        OIS::InputManager::destroyInputSystem(inputManager_);
    }
}

void MouseControlComponent::onObjectUnregister(GameObject* object)
{
    if (object == controlled_)
        controlled_ = nullptr;
}

void MouseControlComponent::setControlledGameObject(int id)
{
    controlled_ = ObjectManager::getSingleton().getObject(id);
}

void MouseControlComponent::update(const Ogre::FrameEvent&)
{
    if (mouse_)
        mouse_->capture();
}

bool MouseControlComponent::hooksActive() const
{
    GameLoopControl* loop = GameLoopControl::get();
    if (!loop || !controlled_)
        return false;
    const int state = loop->getCurrentState();
    return state == GAMESTATE_RUNNING || state == GAMESTATE_MAINMENU;
}

bool MouseControlComponent::mousePressed(const OIS::MouseEvent& event, OIS::MouseButtonID button)
{
    if (hooksActive()) {
        const std::string scheme = controlled_->getAttribute<std::string>(AttrMouseControlScheme);
        ScriptManager::getSingleton()->callFunction(scheme + "_MousePressed", controlled_,
                                                    static_cast<int>(button), event.state.X.abs,
                                                    event.state.Y.abs);
    }
    GameLoopControl* loop = GameLoopControl::get();
    if (loop && loop->getCurrentState() == GAMESTATE_INFOSCREEN_READY)
        loop->setNextState(GAMESTATE_STARTING);
    return true;
}

bool MouseControlComponent::mouseReleased(const OIS::MouseEvent&, OIS::MouseButtonID button)
{
    if (hooksActive()) {
        const std::string scheme = controlled_->getAttribute<std::string>(AttrMouseControlScheme);
        ScriptManager::getSingleton()->callFunction(scheme + "_MouseReleased", controlled_,
                                                    static_cast<int>(button));
    }
    return true;
}

} // namespace Wyrmhollow
