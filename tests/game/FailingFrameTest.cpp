// A game whose frame work fails in every frame: the state machine goes on
// (pause, quit, restart), the failure is logged once per run of failing
// frames, and a second of failing play ends the game in the main menu.
#include "components/KeyboardControlComponent.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "tests/game/GameLoopFixture.h"
#include "tests/support/LogCapture.h"
#include "world/GameStates.h"

#include <OISKeyboard.h>
#include <gtest/gtest.h>

#include <string>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::GameLoopFixture;

namespace {

// What the behaviour component throws for an object registered with it
// before any tree was asked for.
const char* const Failure = "Default behaviour not set!";

class FailingFrameTest : public ::testing::Test
{
protected:
    FailingFrameTest()
    {
        // A broken hero hook: the hero joins the behaviours without a tree,
        // so every frame of play fails in the component update, after the
        // keyboard has been read.
        game_.runLua("local create = Create_Hero\n"
                     "function Create_Hero()\n"
                     "  local hero = create()\n"
                     "  local names = stringvector()\n"
                     "  names:push_back('Behaviour')\n"
                     "  ObjectManager.instance:registerToComponents(hero, names)\n"
                     "  return hero\n"
                     "end\n");
    }

    void press(OIS::KeyCode key)
    {
        auto* keyboard = static_cast<KeyboardControlComponent*>(
            ComponentManager::getSingleton().getComponent("KeyboardControl"));
        EXPECT_TRUE(keyboard->keyPressed(OIS::KeyEvent(nullptr, key, 0)));
    }

    std::size_t linesWith(const std::string& text)
    {
        std::size_t lines = 0;
        for (const std::string& line : game_.gameLog().lines())
            lines += line.find(text) != std::string::npos;
        return lines;
    }
    std::size_t failureLines() { return linesWith(Failure); }

    // Frames every 16 ms of the test clock until `ms` have passed.
    void playFor(std::uint64_t ms)
    {
        const std::uint64_t end = game_.time() + ms;
        while (game_.time() + 16 < end) {
            game_.setTime(game_.time() + 16);
            game_.frame();
        }
        game_.setTime(end);
        game_.frame();
    }

    GameLoopFixture game_;
    GameLoop& loop_ = game_.loop();
};

TEST_F(FailingFrameTest, EscapeStillPausesAndQStillQuitsWhileEveryFrameFails)
{
    game_.playUntilRunning();
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(game_.frame());
    EXPECT_EQ(loop_.getCurrentState(), GAMESTATE_RUNNING);
    EXPECT_EQ(failureLines(), 1u) << game_.errorLines();
    EXPECT_TRUE(game_.gameLog().containsText("ERROR: Exception in frame: "));

    press(OIS::KC_ESCAPE);
    game_.frame();
    EXPECT_EQ(loop_.getCurrentState(), GAMESTATE_PAUSED);
    EXPECT_TRUE(game_.textVisible("pause"));
    EXPECT_TRUE(game_.textVisible("pausehelp"));

    press(OIS::KC_ESCAPE);
    game_.frame();
    EXPECT_EQ(loop_.getCurrentState(), GAMESTATE_RUNNING);
    EXPECT_FALSE(game_.textVisible("pause"));
    for (int i = 0; i < 20; ++i)
        game_.frame();

    press(OIS::KC_ESCAPE);
    game_.frame();
    EXPECT_EQ(loop_.getCurrentState(), GAMESTATE_PAUSED);
    press(OIS::KC_Q);
    EXPECT_FALSE(game_.frame());
    // Once for each run of failing frames: before and after the pause.
    EXPECT_LE(failureLines(), 2u) << game_.errorLines();
}

TEST_F(FailingFrameTest, ReturnOnTheEndScreenRestartsWhileEveryFrameFails)
{
    game_.playUntilRunning();
    game_.frame();
    // A level object fails in every frame, the hero aside.
    game_.runLua("local broken = ObjectManager.instance:createObject()\n"
                 "local names = stringvector()\n"
                 "names:push_back('Behaviour')\n"
                 "ObjectManager.instance:registerToComponents(broken, names)\n");
    loop_.setNextState(GAMESTATE_BEACONDESTROYED);
    game_.frame();
    ASSERT_EQ(loop_.getCurrentState(), GAMESTATE_BEACONDESTROYED);
    EXPECT_EQ(game_.text("herodead1"), "Beacon was destroyed!");
    game_.frame();
    press(OIS::KC_RETURN);
    game_.frame();
    EXPECT_EQ(loop_.getCurrentState(), GAMESTATE_MAINMENU);
    EXPECT_TRUE(game_.pictureVisible("menulogo"));
}

TEST_F(FailingFrameTest, ASecondOfFailingPlayEndsTheGameInTheMainMenuWithTheReasonLoggedOnce)
{
    game_.playUntilRunning();
    game_.setTime(10000);
    game_.frame(); // the first failing frame
    playFor(600);
    // A pause breaks the run of failing frames: the second starts again.
    press(OIS::KC_ESCAPE);
    playFor(16);
    ASSERT_EQ(loop_.getCurrentState(), GAMESTATE_PAUSED);
    press(OIS::KC_ESCAPE);
    playFor(16);
    ASSERT_EQ(loop_.getCurrentState(), GAMESTATE_RUNNING);
    game_.frame(); // failing again from here
    playFor(999);
    EXPECT_EQ(loop_.getCurrentState(), GAMESTATE_RUNNING);
    EXPECT_FALSE(game_.gameLog().containsText("the game ends"));

    playFor(1);
    EXPECT_EQ(loop_.getCurrentState(), GAMESTATE_MAINMENU);
    EXPECT_TRUE(game_.pictureVisible("menulogo"));
    EXPECT_EQ(linesWith("ERROR: Every frame failed for a second, the game ends: "), 1u);
    bool reasonNamed = false;
    for (const std::string& line : game_.gameLog().lines())
        reasonNamed = reasonNamed || (line.find("the game ends: ") != std::string::npos &&
                                      line.find(Failure) != std::string::npos);
    EXPECT_TRUE(reasonNamed) << game_.errorLines();
    // The restart reloaded the scripts: the menu and a new game work.
    const std::size_t before = failureLines();
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(game_.frame());
    game_.playUntilRunning("Bob");
    playFor(2000);
    EXPECT_EQ(loop_.getCurrentState(), GAMESTATE_RUNNING);
    EXPECT_EQ(failureLines(), before);
}

} // namespace
