// The keyboard and mouse components without devices: keys and mouse states
// are injected, the game loop is a recorder of what the components ask.
#include "components/CameraComponent.h"
#include "components/KeyboardControlComponent.h"
#include "components/MouseControlComponent.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/NotificationService.h"
#include "core/ObjectManager.h"
#include "core/SettingsStore.h"
#include "scripting/ScriptManager.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/input/RecordingLoop.h"
#include "tests/support/LuaSnippets.h"
#include "tests/world/ItemTestObjects.h"
#include "world/BulletTypes.h"
#include "world/WeaponInventory.h"
#include "world/GameStates.h"

#include <OISKeyboard.h>
#include <OISMouse.h>
#include <OgreCamera.h>
#include <OgreFrameListener.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

// Each test gets a fresh set of the three input components plus a recording loop. Tests set
// loop_.state to choose the game state and read loop_.requests to see what the components asked
// for.
class InputComponentsTest : public ::testing::Test
{
protected:
    InputComponentsTest()
    {
        // Called only for its effect, before the settings are read and the components are built.
        ogre_.sceneManager();
        SettingsStore::getSingleton().read("no-settings-here.cfg");
        ComponentManager::createSingleton(
            {new KeyboardControlComponent(), new CameraComponent(), new MouseControlComponent()});
    }
    // Objects are destroyed before the component manager; destroying an object also updates the
    // input components (see AnUnregisteredObjectIsNoLongerControlled).
    ~InputComponentsTest() override
    {
        ScriptManager::destroyInstance();
        ObjectManager::destroySingleton();
        ComponentManager::destroySingleton();
        NotificationService::destroySingleton();
    }

    // The component is looked up by the name it is registered under and dereferenced without a
    // null check.
    KeyboardControlComponent& keyboard()
    {
        return *ComponentManager::getSingleton().findComponent<KeyboardControlComponent>("KeyboardControl");
    }
    MouseControlComponent& mouse()
    {
        return *ComponentManager::getSingleton().findComponent<MouseControlComponent>("MouseControl");
    }
    void press(OIS::KeyCode key, unsigned text = 0)
    {
        // Every press, including keys the current state ignores, is expected to report the event
        // as handled.
        EXPECT_TRUE(keyboard().keyPressed(OIS::KeyEvent(nullptr, key, text)));
    }
    // One frame updates the keyboard first, then the mouse, with the same elapsed time (0.1 s by
    // default).
    void frame(float seconds = 0.1f)
    {
        Ogre::FrameEvent evt{};
        evt.timeSinceLastFrame = seconds;
        keyboard().update(evt);
        mouse().update(evt);
    }
    // An object registered with both input components and controlled by them.
    GameObject* controlledObject(const std::string& keyboardScheme, const std::string& mouseScheme)
    {
        GameObject* object = ObjectManager::getSingleton().createObject();
        object->setAttribute(AttrKeyboardControlScheme, keyboardScheme, false);
        object->setAttribute(AttrMouseControlScheme, mouseScheme, false);
        // Registration by component name is what lets both components keep track of this object;
        // the following calls then make it the controlled one by ID.
        ObjectManager::getSingleton().registerToComponents(object, {"KeyboardControl", "MouseControl"});
        keyboard().setControlledGameObject(object->getID());
        mouse().setControlledGameObject(object->getID());
        return object;
    }

    // Declared before loop_, so the headless Ogre setup is built first and destroyed last.
    HeadlessOgre ogre_;
    RecordingLoop loop_;
};

} // namespace

// Each press in each state must produce exactly the listed requests. Escape quits from the main
// menu, pauses while running and resumes when paused. Return or keypad Enter leads to
// GAMESTATE_DESTROY from the pause and end screens, any key leaves the ready info screen, and F9
// asks for "fps" only while running.
TEST_F(InputComponentsTest, EachStateActsOnlyOnItsOwnKeys)
{
    struct Case
    {
        int state;
        OIS::KeyCode key;
        std::vector<std::string> requests;
    } cases[] = {
        {GAMESTATE_MAINMENU, OIS::KC_ESCAPE, {"stop"}},
        {GAMESTATE_MAINMENU, OIS::KC_RETURN, {}},
        {GAMESTATE_CREDITS, OIS::KC_ESCAPE, {next(GAMESTATE_MAINMENU)}},
        {GAMESTATE_CREDITS, OIS::KC_RETURN, {}},
        {GAMESTATE_INFOSCREEN_READY, OIS::KC_A, {next(GAMESTATE_STARTING)}},
        {GAMESTATE_INFOSCREEN_READY, OIS::KC_ESCAPE, {next(GAMESTATE_STARTING)}},
        {GAMESTATE_INFOSCREEN_LOADING, OIS::KC_ESCAPE, {}},
        {GAMESTATE_PAUSED, OIS::KC_ESCAPE, {next(GAMESTATE_RUNNING)}},
        {GAMESTATE_PAUSED, OIS::KC_Q, {"stop"}},
        {GAMESTATE_PAUSED, OIS::KC_RETURN, {next(GAMESTATE_DESTROY)}},
        {GAMESTATE_PAUSED, OIS::KC_NUMPADENTER, {next(GAMESTATE_DESTROY)}},
        {GAMESTATE_PAUSED, OIS::KC_F9, {}},
        {GAMESTATE_HERODEAD, OIS::KC_RETURN, {next(GAMESTATE_DESTROY)}},
        {GAMESTATE_BEACONDESTROYED, OIS::KC_NUMPADENTER, {next(GAMESTATE_DESTROY)}},
        {GAMESTATE_PACKAGEMISSED, OIS::KC_RETURN, {next(GAMESTATE_DESTROY)}},
        {GAMESTATE_GAMECOMPLETED, OIS::KC_ESCAPE, {}},
        {GAMESTATE_RUNNING, OIS::KC_ESCAPE, {next(GAMESTATE_PAUSED)}},
        {GAMESTATE_RUNNING, OIS::KC_F9, {"fps"}},
        {GAMESTATE_RUNNING, OIS::KC_RETURN, {}},
        {GAMESTATE_RUNNING, OIS::KC_8, {}},
        {GAMESTATE_STARTING, OIS::KC_ESCAPE, {}},
        {GAMESTATE_QUITTING, OIS::KC_Q, {}},
    };
    for (const Case& c : cases) {
        loop_.state = c.state;
        // Requests are cleared before each case so they do not pile up across cases.
        loop_.requests.clear();
        press(c.key);
        EXPECT_EQ(loop_.requests, c.requests) << "state " << c.state << ", key " << c.key;
    }
}

// Starting from the loop's initial state, M turns an out-of-range volume of 250 into 0. In the
// credits state, M leaves it at 0.
TEST_F(InputComponentsTest, AMusicVolumeOutOfRangeStartsAgainAtNothing)
{
    // States without use for the key leave the volume alone.
    SettingsStore& settings = SettingsStore::getSingleton();
    settings.setValue("MusicVolume", 250);
    press(OIS::KC_M);
    EXPECT_EQ(settings.getValue<int>("MusicVolume"), 0);
    loop_.state = GAMESTATE_CREDITS;
    press(OIS::KC_M);
    EXPECT_EQ(settings.getValue<int>("MusicVolume"), 0);
}

// x decides before z: (-1, 0, -1) strafes left rather than running. With x at 0, negative z runs,
// positive z walks backwards, and no movement is Idle.
TEST_F(InputComponentsTest, TheWalkingDirectionChoosesTheAnimationState)
{
    struct Case
    {
        Ogre::Vector3 direction;
        const char* state;
    } cases[] = {
        {{-1, 0, -1}, "StrafeLeft"},
        {{1, 0, 1}, "StrafeRight"},
        {{0, 0, -1}, "Run"},
        {{0, 0, 1}, "WalkBackwards"},
        {{0, 0, 0}, "Idle"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyboardControlComponent::animationStateFor(c.direction), c.state);
}

// W gives z -1 and A gives x -1. A and D together cancel out to zero velocity and speed 0, and
// adding S then gives z +1. The target speed is 2 whenever the velocity is not zero. Keys are
// released after each case so the next case starts with none held.
TEST_F(InputComponentsTest, HeldKeysSteerTheCharacterWithoutAnActiveCamera)
{
    loop_.state = GAMESTATE_RUNNING;
    GameObject* hero = controlledObject("Character", "Character");
    struct Case
    {
        std::vector<OIS::KeyCode> held;
        Ogre::Vector3 velocity;
        int speed;
    } cases[] = {
        {{OIS::KC_W}, {0, 0, -1}, 2},
        {{OIS::KC_W, OIS::KC_A}, {-1, 0, -1}, 2},
        {{OIS::KC_A, OIS::KC_D}, {0, 0, 0}, 0},
        {{OIS::KC_A, OIS::KC_D, OIS::KC_S}, {0, 0, 1}, 2},
        {{}, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        for (OIS::KeyCode key : c.held)
            keyboard().injectKeyHeld(key, true);
        frame();
        EXPECT_EQ(hero->getAttribute<Ogre::Vector3>(AttrVelocity), c.velocity);
        EXPECT_EQ(hero->getAttribute<int>(AttrTargetSpeed), c.speed);
        for (OIS::KeyCode key : c.held)
            keyboard().injectKeyHeld(key, false);
    }

    // Out of play the keys move nothing.
    loop_.state = GAMESTATE_PAUSED;
    keyboard().injectKeyHeld(OIS::KC_W, true);
    frame();
    EXPECT_EQ(hero->getAttribute<Ogre::Vector3>(AttrVelocity), Ogre::Vector3::ZERO);
}

// With opposite keys held on the same axis, the one injected later wins: D over A, S over W. In
// 0.5 s the camera travels 5 units along x and along z, which is 10 units per second on each axis.
TEST_F(InputComponentsTest, TheFreeCameraMovesByTheHeldKeysWithTheLaterKeyWinning)
{
    loop_.state = GAMESTATE_RUNNING;
    GameObject* spectator = controlledObject("Camera", "Camera");
    Ogre::Camera* camera = ogre_.sceneManager()->createCamera("Free");
    Ogre::SceneNode* node = ogre_.sceneManager()->getRootSceneNode()->createChildSceneNode();
    node->attachObject(camera);
    spectator->setAttribute(AttrCamera, camera, false);
    keyboard().injectKeyHeld(OIS::KC_A, true);
    keyboard().injectKeyHeld(OIS::KC_D, true);
    keyboard().injectKeyHeld(OIS::KC_W, true);
    keyboard().injectKeyHeld(OIS::KC_S, true);
    frame(0.5f);
    EXPECT_TRUE(camera->getDerivedPosition().positionEquals(Ogre::Vector3(5, 0, 5), 1e-4f))
        << camera->getDerivedPosition();
}

TEST_F(InputComponentsTest, WeaponKeysChooseTheControlledObjectsWeapons)
{
    loop_.state = GAMESTATE_RUNNING;
    press(OIS::KC_E); // nothing controlled: nothing happens
    GameObject* hero = controlledObject("Character", "Character");
    press(OIS::KC_E); // no weapon inventory: nothing happens
    auto weapons = std::make_unique<WeaponInventory>();
    weapons->setOwner(hero);
    hero->setAttribute(AttrWeaponInventory, weapons.get(), false);
    ASSERT_TRUE(weapons->pickupWeapon(makeWeapon("Shotgun", BULLET_SHELL, 2, 2)));
    ASSERT_TRUE(weapons->pickupWeapon(makeWeapon("Pistol 9mm", BULLET_9MM, 12, 12)));
    const int first = weapons->getCurrentSlot();

    // No weapon sits in the slot that key 8 would choose (the number keys map KC_1 + slot to that
    // slot), so the current slot stays put.
    press(OIS::KC_8);
    EXPECT_EQ(weapons->getCurrentSlot(), first);
    press(OIS::KC_E);
    const int second = weapons->getCurrentSlot();
    EXPECT_NE(second, first);
    press(OIS::KC_Q);
    EXPECT_EQ(weapons->getCurrentSlot(), first);
    press(static_cast<OIS::KeyCode>(OIS::KC_1 + second));
    EXPECT_EQ(weapons->getCurrentSlot(), second);

    // Out of play the keys choose nothing.
    loop_.state = GAMESTATE_PAUSED;
    press(static_cast<OIS::KeyCode>(OIS::KC_1 + first));
    EXPECT_EQ(weapons->getCurrentSlot(), second);
    // The attribute is removed before the inventory is freed, so the object does not keep pointing
    // at a freed inventory during teardown.
    hero->removeAttribute(AttrWeaponInventory);
    weapons.reset();
}

// TAB toggles between pitch -45 with offset (0, 18, -10) and pitch -30 with offset (0, 7, -8).
// With nothing controlled, TAB has no effect.
TEST_F(InputComponentsTest, TabSwitchesBetweenTheTwoCameraViews)
{
    loop_.state = GAMESTATE_RUNNING;
    press(OIS::KC_TAB); // nothing controlled: nothing happens
    GameObject* hero = controlledObject("Character", "Character");
    hero->setAttribute(AttrCameraPitch, -30.0f, false);
    press(OIS::KC_TAB);
    EXPECT_EQ(hero->getAttribute<float>(AttrCameraPitch), -45.0f);
    EXPECT_EQ(hero->getAttribute<Ogre::Vector3>(AttrCameraNodeOffset), Ogre::Vector3(0, 18, -10));
    press(OIS::KC_TAB);
    EXPECT_EQ(hero->getAttribute<float>(AttrCameraPitch), -30.0f);
    EXPECT_EQ(hero->getAttribute<Ogre::Vector3>(AttrCameraNodeOffset), Ogre::Vector3(0, 7, -8));
}

TEST_F(InputComponentsTest, AnUnregisteredObjectIsNoLongerControlled)
{
    GameObject* hero = controlledObject("Character", "Character");
    // Destroying the object clears the controlled object in both components. The frame, TAB and
    // rayCast that follow then run with nothing controlled.
    ObjectManager::getSingleton().destroyObject(hero->getID());
    EXPECT_EQ(keyboard().getControlledGameObject(), nullptr);
    EXPECT_EQ(mouse().getControlledGameObject(), nullptr);
    loop_.state = GAMESTATE_RUNNING;
    keyboard().injectKeyHeld(OIS::KC_W, true);
    frame();
    press(OIS::KC_TAB);
    EXPECT_EQ(mouse().rayCast(), nullptr);
}

// At sensitivity 1, pitch changes by -y/10 and yaw by -x/10: y -40 adds 4 to give pitch 29, and x
// -300 gives yaw 210. A move that would reach pitch 31 or yaw 230 leaves the old value as it was
// instead of clamping it. The last case applies both changes: yaw 141, pitch -25.
TEST_F(InputComponentsTest, TheMenuViewDropsMovesThatWouldLeaveItsRange)
{
    GameObject* menu = controlledObject("Camera", "Menu");
    mouse().setSensitivity(1.0f);
    struct Case
    {
        float pitch, yaw;
        int x, y;
        float newPitch, newYaw;
    } cases[] = {
        {25, 180, 0, -60, 25, 180},   // pitch would be 31: dropped, not clamped
        {25, 180, 0, -40, 29, 180},
        {0, 180, -300, 0, 0, 210},
        {0, 210, -200, 0, 0, 210},    // yaw would be 230: dropped
        {0, 180, 390, 250, -25, 141},
    };
    for (const Case& c : cases) {
        menu->setAttribute(AttrCameraPitch, c.pitch, false);
        menu->setAttribute(AttrCameraYaw, c.yaw, false);
        mouse().injectedState().X.rel = c.x;
        mouse().injectedState().Y.rel = c.y;
        frame();
        EXPECT_FLOAT_EQ(menu->getAttribute<float>(AttrCameraPitch), c.newPitch) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(menu->getAttribute<float>(AttrCameraYaw), c.newYaw) << c.x << "," << c.y;
    }
}

// Without the right button, the horizontal motion (100) does not turn the camera, but the wheel
// (-40) moves it to z = 2. Once the right button is held, the same 100 turns it to a yaw of -10
// degrees.
TEST_F(InputComponentsTest, TheFreeCameraTurnsOnlyWithTheRightButton)
{
    GameObject* spectator = controlledObject("Camera", "Camera");
    Ogre::Camera* camera = ogre_.sceneManager()->createCamera("Mouse");
    Ogre::SceneNode* node = ogre_.sceneManager()->getRootSceneNode()->createChildSceneNode();
    node->attachObject(camera);
    spectator->setAttribute(AttrCamera, camera, false);
    OIS::MouseState& state = mouse().injectedState();
    state.X.rel = 100;
    state.Z.rel = -40;
    frame();
    EXPECT_TRUE(camera->getDerivedOrientation().equals(Ogre::Quaternion::IDENTITY, Ogre::Degree(0.01f)));
    EXPECT_TRUE(camera->getDerivedPosition().positionEquals(Ogre::Vector3(0, 0, 2), 1e-4f))
        << camera->getDerivedPosition();

    // The wheel is zeroed so this frame turns the camera without moving it again.
    state.Z.rel = 0;
    state.buttons = 1 << OIS::MB_Right;
    frame();
    EXPECT_NEAR(camera->getDerivedOrientation().getYaw().valueDegrees(), -10.0f, 1e-3f);
}

// Hooks are looked up as "<scheme>_<event>" using the object's current mouse scheme. The right
// button arrives as 1 and the left as 0, pressed hooks also get the absolute position, and the
// button-down hook gets the held mask 3.
TEST_F(InputComponentsTest, MouseHooksAreNamedAfterTheSchemeWithTheirArguments)
{
    ogre_.addResourceLocation(".", "FileSystem");
    lua_State* lua = ScriptManager::getSingleton()->getState();
    ASSERT_EQ(runLua(lua, "calls = ''\n"
                          "function Character_MousePressed(o, b, x, y) calls = calls .. 'P' .. o:getID() .. ',' .. b .. ',' .. x .. ',' .. y .. ';' end\n"
                          "function Character_MouseReleased(o, b) calls = calls .. 'R' .. o:getID() .. ',' .. b .. ';' end\n"
                          "function Character_MouseButtonDown(o, m, x, y) calls = calls .. 'D' .. o:getID() .. ',' .. m .. ',' .. x .. ',' .. y .. ';' end\n"
                          "function Menu_MousePressed(o, b, x, y) calls = calls .. 'M' .. b .. ';' end\n"),
              "");
    GameObject* hero = controlledObject("Character", "Character");
    Ogre::SceneNode* node = ogre_.sceneManager()->getRootSceneNode()->createChildSceneNode();
    hero->setAttribute(AttrEntitySceneNode, node, false);
    const std::string id = std::to_string(hero->getID());
    loop_.state = GAMESTATE_RUNNING;
    mouse().setSensitivity(1.0f);
    OIS::MouseState state;
    state.X.abs = 120;
    state.Y.abs = 45;
    mouse().mousePressed(OIS::MouseEvent(nullptr, state), OIS::MB_Right);
    mouse().mouseReleased(OIS::MouseEvent(nullptr, state), OIS::MB_Left);
    // Left and right are both held, so the button-down hook runs during the next frame.
    mouse().injectedState().buttons = 3;
    mouse().injectedState().X.abs = 7;
    mouse().injectedState().Y.abs = 9;
    mouse().injectedState().X.rel = 500;
    frame();
    EXPECT_EQ(luaText(lua, "calls"), "P" + id + ",1,120,45;R" + id + ",0;D" + id + ",3,7,9;");
    // The motion turned the character by -1 radian and stored its facing.
    EXPECT_NEAR(hero->getAttribute<Ogre::Quaternion>(AttrEntityOrientation).getYaw().valueRadians(),
                -1.0f, 1e-4f);
    // Zeroed so later frames do not turn the character again.
    mouse().injectedState().X.rel = 0;

    // Paused: no hooks.
    loop_.state = GAMESTATE_PAUSED;
    // While paused, neither the press nor the frame with both buttons still held adds to calls.
    mouse().mousePressed(OIS::MouseEvent(nullptr, state), OIS::MB_Left);
    frame();
    EXPECT_EQ(luaText(lua, "calls"), "P" + id + ",1,120,45;R" + id + ",0;D" + id + ",3,7,9;");

    // In the main menu the menu scheme's hook is called.
    loop_.state = GAMESTATE_MAINMENU;
    hero->setAttribute(AttrMouseControlScheme, std::string("Menu"), false);
    hero->setAttribute(AttrCameraPitch, 0.0f, false);
    hero->setAttribute(AttrCameraYaw, 180.0f, false);
    mouse().mousePressed(OIS::MouseEvent(nullptr, state), OIS::MB_Middle);
    EXPECT_EQ(luaText(lua, "calls"), "P" + id + ",1,120,45;R" + id + ",0;D" + id + ",3,7,9;M2;");
}

// The hook runs only when left or right is held, and then it gets the whole mask, extra buttons
// included: right | middle | fourth = 2 + 4 + 8 = 14, and left | last = 1 + 128 = 129. Middle
// alone, middle with the fourth button, or no button at all call nothing.
TEST_F(InputComponentsTest, TheButtonDownHookGetsTheWholeMaskOfHeldButtons)
{
    ogre_.addResourceLocation(".", "FileSystem");
    lua_State* lua = ScriptManager::getSingleton()->getState();
    ASSERT_EQ(runLua(lua, "masks = ''\n"
                          "function Character_MouseButtonDown(o, m, x, y) masks = masks .. m .. ';' end\n"),
              "");
    GameObject* hero = controlledObject("Character", "Character");
    hero->setAttribute(AttrEntitySceneNode,
                       ogre_.sceneManager()->getRootSceneNode()->createChildSceneNode(), false);
    loop_.state = GAMESTATE_RUNNING;
    const int left = 1 << OIS::MB_Left, right = 1 << OIS::MB_Right, middle = 1 << OIS::MB_Middle;
    const int fourth = 1 << OIS::MB_Button3, last = 1 << OIS::MB_Button7;
    struct Case
    {
        int held;
        const char* passed; // "" when the hook is not called
    } cases[] = {
        {left, "1;"},
        {right, "2;"},
        {left | right, "3;"},
        {left | middle, "5;"},
        {right | middle | fourth, "14;"},
        {left | last, "129;"},
        {middle, ""},
        {middle | fourth, ""},
        {0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        // masks is reset before each case, so "" means the hook was not called in that frame.
        ASSERT_EQ(runLua(lua, "masks = ''"), "");
        mouse().injectedState().buttons = c.held;
        frame();
        EXPECT_EQ(luaText(lua, "masks"), c.passed);
    }
}

// rayCast returns null with nothing controlled, with an object that has no camera, and with a
// camera attached to no viewport.
TEST_F(InputComponentsTest, RayCastWithoutACameraOrViewportFindsNothing)
{
    EXPECT_EQ(mouse().rayCast(), nullptr);
    GameObject* hero = controlledObject("Character", "Character");
    EXPECT_EQ(mouse().rayCast(), nullptr);
    hero->setAttribute(AttrCamera, ogre_.sceneManager()->createCamera("NoViewport"), false);
    EXPECT_EQ(mouse().rayCast(), nullptr);
}

// Scripts reach each component through <Class>.instance and choose the controlled object by its
// ID. A ray cast that finds nothing comes back to Lua as nil.
TEST_F(InputComponentsTest, ScriptsReachBothComponentsThroughTheirInstances)
{
    ogre_.addResourceLocation(".", "FileSystem");
    GameObject* hero = ObjectManager::getSingleton().createObject();
    lua_State* lua = ScriptManager::getSingleton()->getState();
    const std::string id = std::to_string(hero->getID());
    ASSERT_EQ(runLua(lua, "KeyboardControlComponent.instance:setControlledGameObject(" + id + ")\n"
                          "MouseControlComponent.instance:setControlledGameObject(" + id + ")\n"
                          "picked = MouseControlComponent.instance:rayCast()\n"),
              "");
    EXPECT_EQ(keyboard().getControlledGameObject(), hero);
    EXPECT_EQ(mouse().getControlledGameObject(), hero);
    EXPECT_EQ(luaText(lua, "picked"), "nil");
}
