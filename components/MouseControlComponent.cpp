#include "components/MouseControlComponent.h"

#include "core/Attribute.h"
#include "core/GameLoopControl.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "scripting/ScriptManager.h"
#include "world/GameStates.h"

#include <OgreRenderWindow.h>
#include <OgreRoot.h>

#include <string>

namespace Wyrmhollow {

MouseControlComponent::MouseControlComponent()
    : GameComponent("MouseControl"), input_(OIS::OISMouse, "MouseControlComponent"),
      mouse_(static_cast<OIS::Mouse*>(input_.device()))
{
    if (!mouse_)
        return;
    mouse_->setEventCallback(this);
    Ogre::RenderWindow* window = GameWindowInput::gameWindow();
    const OIS::MouseState& state = mouse_->getMouseState();
    state.width = static_cast<int>(window->getWidth());
    state.height = static_cast<int>(window->getHeight());
}

MouseControlComponent::~MouseControlComponent() = default;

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
