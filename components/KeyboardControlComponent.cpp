#include "components/KeyboardControlComponent.h"

#include "core/Attribute.h"
#include "core/GameLoopControl.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "core/SettingsStore.h"
#include "core/Utilities.h"
#include "gui/LogDisplayManager.h"
#include "world/GameStates.h"

#include <OgreMath.h>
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

KeyboardControlComponent::KeyboardControlComponent()
    : GameComponent("KeyboardControl"), input_(OIS::OISKeyboard, "KeyboardControlComponent"),
      keyboard_(static_cast<OIS::Keyboard*>(input_.device()))
{
    if (keyboard_)
        keyboard_->setEventCallback(this);
}

KeyboardControlComponent::~KeyboardControlComponent() = default;

void KeyboardControlComponent::onObjectUnregister(GameObject* object)
{
    if (object == controlled_)
        controlled_ = nullptr;
}

void KeyboardControlComponent::setControlledGameObject(int id)
{
    controlled_ = ObjectManager::getSingleton().getObject(id);
}

void KeyboardControlComponent::update(const Ogre::FrameEvent&)
{
    if (keyboard_)
        keyboard_->capture();
}

bool KeyboardControlComponent::keyPressed(const OIS::KeyEvent& event)
{
    GameLoopControl* loop = GameLoopControl::get();
    if (!loop)
        return true;
    const int state = loop->getCurrentState();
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
    if (volume > 100 || volume < 0)
        volume = 0;
    settings.setValue("MusicVolume", volume);
    settings.save();
    if (state != GAMESTATE_MAINMENU)
        LogDisplayManager::getSingleton()->addLine("Music volume changed to " + toString(volume) + "%");
}

void KeyboardControlComponent::handleOutsidePlay(int state, const OIS::KeyEvent& event)
{
    GameLoopControl& loop = *GameLoopControl::get();
    if ((state & GAMESTATE_GAMEOVER) != 0) {
        if (isEnterKey(event.key))
            loop.setNextState(GAMESTATE_DESTROY);
    } else if (state == GAMESTATE_INFOSCREEN_READY) {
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
    if (text >= 32 && text < 128 && text != '"' && text != '\'' && text != '`' &&
        name.size() < 32) {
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
        if (Ogre::RenderWindow* window = GameWindowInput::gameWindow()) {
            const int n = static_cast<int>(Ogre::Math::RangeRandom(0, 10000));
            window->writeContentsToFile("Screenshot" + toString(n) + ".png");
        }
        break;
    case OIS::KC_F9:
        loop.toggleFpsDisplay();
        break;
    case OIS::KC_TAB:
        if (controlled_) {
            const bool lowView =
                std::fabs(controlled_->getAttribute<float>(AttrCameraPitch) + 30.0f) < 0.1f;
            controlled_->setAttribute(AttrCameraNodeOffset,
                                      lowView ? Ogre::Vector3(0, 18, -10) : Ogre::Vector3(0, 7, -8),
                                      true);
            controlled_->setAttribute(AttrCameraPitch, lowView ? -45.0f : -30.0f, true);
        }
        break;
    default:
        break;
    }
}

} // namespace Wyrmhollow
