// Keys and mouse buttons applied to the game states, injected into the
// game's own keyboard and mouse components.
#include "components/KeyboardControlComponent.h"
#include "components/MouseControlComponent.h"
#include "core/Attribute.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/SettingsStore.h"
#include "gui/LogDisplayManager.h"
#include "tests/game/GameLoopFixture.h"
#include "world/GameStates.h"
#include "world/WeaponInventory.h"

#include <OISMouse.h>
#include <gtest/gtest.h>

#include <string>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::GameLoopFixture;

namespace {

// Fixture that feeds synthetic OIS events to the game's registered keyboard and mouse components,
// so input takes the same path as in the game. loop_ is bound from game_, which works only because
// game_ is declared first: members are built in declaration order.
class InputStatesTest : public ::testing::Test
{
protected:
    GameLoopFixture game_;
    GameLoop& loop_ = game_.loop();

    KeyboardControlComponent& keyboard()
    {
        // The component is fetched by name from the ComponentManager singleton and cast unchecked,
        // so it must be registered as "KeyboardControl" with exactly this type.
        return *static_cast<KeyboardControlComponent*>(
            ComponentManager::getSingleton().getComponent("KeyboardControl"));
    }
    MouseControlComponent& mouse()
    {
        return *static_cast<MouseControlComponent*>(
            ComponentManager::getSingleton().getComponent("MouseControl"));
    }
    // The event has no device, and text carries the typed character apart from the key code. Every
    // press expects the handler to return true.
    void press(OIS::KeyCode key, unsigned text = 0)
    {
        EXPECT_TRUE(keyboard().keyPressed(OIS::KeyEvent(nullptr, key, text)));
    }
    void click(OIS::MouseButtonID button = OIS::MB_Left)
    {
        // Only the screen size is set in the mouse state.
        OIS::MouseState state;
        state.width = 1280;
        state.height = 720;
        EXPECT_TRUE(mouse().mousePressed(OIS::MouseEvent(nullptr, state), button));
    }
    void type(const std::string& text)
    {
        // Each character goes through unsigned char so bytes above 127 stay in 128..255. A char of
        // -28 becomes 228, which would otherwise sign-extend to a huge unsigned value.
        for (char c : text)
            press(OIS::KC_UNASSIGNED, static_cast<unsigned char>(c));
    }
    void enterNameInput()
    {
        // A menu state only takes effect on the next frame, so one frame is run before the check.
        loop_.setNextMenuState(GAMESTATE_NAMEINPUT);
        game_.frame();
        ASSERT_EQ(loop_.getCurrentState(), GAMESTATE_NAMEINPUT);
    }
};

TEST_F(InputStatesTest, ClickingTheMainMenuAsksForTheName)
{
    // The click on the main menu only sets a pending menu state, and the current state changes one
    // frame later.
    click();
    EXPECT_EQ(loop_.getPendingMenuState(), GAMESTATE_NAMEINPUT);
    game_.frame();
    EXPECT_EQ(loop_.getCurrentState(), GAMESTATE_NAMEINPUT);
}

TEST_F(InputStatesTest, TypingANameEditsAndFiltersCharacters)
{
    enterNameInput();
    // Each row writes `before` into the name buffer, presses one key and expects `after`, with the
    // state still on name input. The rows show that a semicolon turns into a colon, that quotes,
    // backticks, control characters and text above 127 are dropped, and that a name stops at 32
    // characters: 31 plus 'x' is accepted, a 33rd is not.
    struct Case
    {
        const char* what;
        OIS::KeyCode key;
        unsigned text;
        const char* before;
        const char* after;
    } cases[] = {
        {"a letter", OIS::KC_A, 'a', "Bo", "Boa"},
        {"a semicolon becomes a colon", OIS::KC_SEMICOLON, ';', "Bo", "Bo:"},
        {"a double quote", OIS::KC_APOSTROPHE, '"', "Bo", "Bo"},
        {"a single quote", OIS::KC_APOSTROPHE, '\'', "Bo", "Bo"},
        {"a backtick", OIS::KC_GRAVE, '`', "Bo", "Bo"},
        {"a control character", OIS::KC_UNASSIGNED, 7, "Bo", "Bo"},
        {"above 127", OIS::KC_UNASSIGNED, 228, "Bo", "Bo"},
        {"the 32nd character", OIS::KC_X, 'x', "0123456789012345678901234567890", "0123456789012345678901234567890x"},
        {"the 33rd character", OIS::KC_X, 'x', "0123456789012345678901234567890x", "0123456789012345678901234567890x"},
        {"backspace", OIS::KC_BACK, 8, "Bob", "Bo"},
        {"backspace on nothing", OIS::KC_BACK, 8, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // getPlayerNameInput returns a writable reference, so the buffer is set directly instead
        // of typed.
        loop_.getPlayerNameInput() = c.before;
        press(c.key, c.text);
        EXPECT_EQ(loop_.getPlayerNameInput(), c.after);
        EXPECT_EQ(loop_.getRequestedState(), GAMESTATE_NAMEINPUT);
    }
    // A backspace on "Bo" leaves "B", which shows the too-short notice. Typing "bby" then makes
    // "Bbby" (4 characters), which hides it.
    loop_.getPlayerNameInput() = "Bo";
    press(OIS::KC_BACK, 8);
    EXPECT_TRUE(game_.textVisible("playernametooshort"));
    type("bby");
    EXPECT_FALSE(game_.textVisible("playernametooshort"));
}

TEST_F(InputStatesTest, EnterAcceptsALongNameAndEscapeCancels)
{
    enterNameInput();
    loop_.getPlayerNameInput() = "";
    type("Al");
    // Enter with the two-character "Al" is refused, while "Alx" is accepted on numpad enter.
    // Accepting moves the game to preloading and stores the name as the PlayerName setting.
    press(OIS::KC_RETURN, 13);
    EXPECT_EQ(loop_.getRequestedState(), GAMESTATE_NAMEINPUT);
    type("x");
    press(OIS::KC_NUMPADENTER, 13);
    EXPECT_EQ(loop_.getRequestedState(), GAMESTATE_INFOSCREEN_PRELOADING);
    EXPECT_EQ(SettingsStore::getSingleton().getValue<std::string>("PlayerName"), "Alx");

    // Destroying and running a frame leaves this game, so name input can be entered afresh to try
    // Escape.
    loop_.setNextState(GAMESTATE_DESTROY);
    game_.frame();
    enterNameInput();
    press(OIS::KC_ESCAPE, 27);
    EXPECT_EQ(loop_.getRequestedState(), GAMESTATE_MAINMENU);
}

TEST_F(InputStatesTest, KeysOutsidePlayByState)
{
    // A requested value of 0 means the state must stay as it was. `running` is what the next
    // frame() returns: it is false after Q while paused and after Escape on the main menu.
    struct Case
    {
        const char* what;
        int state;
        OIS::KeyCode key;
        int requested; // 0: unchanged
        bool running;
    } cases[] = {
        {"ready screen, any key", GAMESTATE_INFOSCREEN_READY, OIS::KC_K, GAMESTATE_STARTING, true},
        {"end screen, enter", GAMESTATE_HERODEAD, OIS::KC_RETURN, GAMESTATE_DESTROY, true},
        {"end screen, numpad enter", GAMESTATE_GAMECOMPLETED, OIS::KC_NUMPADENTER, GAMESTATE_DESTROY, true},
        {"end screen, other key", GAMESTATE_PACKAGEMISSED, OIS::KC_ESCAPE, 0, true},
        {"paused, escape", GAMESTATE_PAUSED, OIS::KC_ESCAPE, GAMESTATE_RUNNING, true},
        {"paused, enter", GAMESTATE_PAUSED, OIS::KC_RETURN, GAMESTATE_DESTROY, true},
        {"paused, q", GAMESTATE_PAUSED, OIS::KC_Q, 0, false},
        {"credits, escape", GAMESTATE_CREDITS, OIS::KC_ESCAPE, GAMESTATE_MAINMENU, true},
        {"credits, other key", GAMESTATE_CREDITS, OIS::KC_SPACE, 0, true},
        {"main menu, escape", GAMESTATE_MAINMENU, OIS::KC_ESCAPE, 0, false},
        {"main menu, other key", GAMESTATE_MAINMENU, OIS::KC_RETURN, 0, true},
        {"running, escape", GAMESTATE_RUNNING, OIS::KC_ESCAPE, GAMESTATE_PAUSED, true},
        {"running, 8", GAMESTATE_RUNNING, OIS::KC_8, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row first ends the previous game, then restarts the loop and runs a frame into its
        // own state, so no row depends on the one before.
        loop_.setNextState(GAMESTATE_DESTROY);
        game_.frame();
        loop_.beginRunning();
        loop_.setNextState(c.state);
        game_.frame();
        ASSERT_EQ(loop_.getCurrentState(), c.state);
        press(c.key, 0);
        EXPECT_EQ(loop_.getRequestedState(), c.requested ? c.requested : c.state);
        EXPECT_EQ(game_.frame(), c.running);
    }
}

TEST_F(InputStatesTest, AClickOnTheReadyScreenStartsTheGameWithoutReachingTheHero)
{
    loop_.setNextMenuState(GAMESTATE_NAMEINPUT);
    game_.frame();
    // Committing the name and running three frames steps through the screens to the ready screen.
    loop_.commitPlayerName(true);
    game_.frame();
    game_.frame();
    game_.frame();
    ASSERT_EQ(loop_.getCurrentState(), GAMESTATE_INFOSCREEN_READY);
    // The hero already has the mouse, and a weapon in hand.
    GameObject* hero = mouse().getControlledGameObject();
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->getID(), 0);
    GameObject* weapon = hero->getAttribute<WeaponInventory*>(AttrWeaponInventory)->getCurrentWeapon();
    ASSERT_NE(weapon, nullptr);
    // The clip count is kept so that any shot fired by the starting clicks would show as a drop.
    const int clip = weapon->getAttribute<int>(AttrWeaponClipAmmo);
    for (OIS::MouseButtonID button : {OIS::MB_Left, OIS::MB_Right}) {
        click(button);
        EXPECT_EQ(loop_.getRequestedState(), GAMESTATE_STARTING);
    }
    game_.frame();
    EXPECT_EQ(loop_.getCurrentState(), GAMESTATE_RUNNING);
    // The clicks that started the game fired nothing.
    EXPECT_EQ(weapon->getAttribute<int>(AttrWeaponClipAmmo), clip);
}

TEST_F(InputStatesTest, MusicVolumeStepsAndWrapsAndIsAnnouncedOnlyInTheGame)
{
    // Volume starts at 20 and each M adds 20, wrapping from 100 to 0. Presses outside play change
    // the volume silently, while in play each press adds one message line (0 becomes 20 here).
    SettingsStore::getSingleton().setValue("MusicVolume", 20);
    LogDisplayManager* messages = LogDisplayManager::getSingleton();
    for (int expected : {40, 60, 80, 100, 0}) {
        press(OIS::KC_M, 'm');
        EXPECT_EQ(SettingsStore::getSingleton().getValue<int>("MusicVolume"), expected);
    }
    EXPECT_EQ(messages->getLineCount(), 0u);
    game_.playUntilRunning();
    const unsigned before = messages->getLineCount();
    press(OIS::KC_M, 'm');
    EXPECT_EQ(messages->getLineCount(), before + 1);
    EXPECT_EQ(SettingsStore::getSingleton().getValue<int>("MusicVolume"), 20);
}

TEST_F(InputStatesTest, F9TogglesTheFrameRateOnlyInPlay)
{
    game_.playUntilRunning();
    press(OIS::KC_F9);
    game_.frame();
    // rfind with position 0 only matches at the start, so this checks that the text begins with
    // "FPS: ".
    EXPECT_EQ(game_.text("fps").rfind("FPS: ", 0), 0u);
    press(OIS::KC_F9);
    game_.frame();
    EXPECT_EQ(game_.text("fps"), "");
}

} // namespace
