// A game whose frame work fails in every frame: the state machine goes on
// (pause, quit, restart), a run of failing frames is logged by its first
// failure and its length, and a second of failing play ends the game in the
// main menu, whatever the failures.
#include "components/KeyboardControlComponent.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "tests/game/GameLoopFixture.h"
#include "tests/support/LogCapture.h"
#include "world/GameStates.h"

#include <OISKeyboard.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::GameLoopFixture;

namespace {

// What the behaviour component throws for an object registered with it
// before any tree was asked for.
const char* const Failure = "Default behaviour not set!";

class FailingFrames : public ::testing::Test
{
protected:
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

class FailingFrameTest : public FailingFrames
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

    std::size_t failureLines() { return linesWith(Failure); }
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

// Fails the component update of every frame from the frame it is made the
// update observer on, with the text its case gives for the frame's number.
class FailingUpdates : public ComponentManager::UpdateObserver
{
public:
    explicit FailingUpdates(std::string (*failure)(int frame)) : failure_(failure) {}
    void componentUpdateStarting(std::size_t) override { throw std::runtime_error(failure_(frames++)); }
    void componentUpdateFinished(std::size_t) override {}

    int frames = 0;

private:
    std::string (*failure_)(int frame);
};

struct FailureCase
{
    const char* name;
    std::string (*failure)(int frame);
};

class FailingFramesWithTexts : public FailingFrames, public ::testing::WithParamInterface<FailureCase>
{
};

// Mended: only frames that failed with the text of the frame before made a
// run, so failures whose text alternated or changed in every frame wrote an
// error line (and a disk write) in every frame and never ended the game.
TEST_P(FailingFramesWithTexts, ASecondOfFailingPlayEndsTheGameAndTheRunIsLoggedByItsFirstFailureAndLength)
{
    const FailureCase& c = GetParam();
    game_.playUntilRunning();
    const std::size_t errorsBefore = linesWith("ERROR");
    FailingUpdates failing(c.failure);
    ComponentManager::getSingleton().setUpdateObserver(&failing);
    game_.setTime(10000);
    game_.frame(); // the first failing frame
    playFor(999);
    EXPECT_EQ(loop_.getCurrentState(), GAMESTATE_RUNNING);
    EXPECT_EQ(linesWith("ERROR"), errorsBefore + 1) << game_.errorLines();
    EXPECT_EQ(linesWith("ERROR: Exception in frame: " + c.failure(0)), 1u) << game_.errorLines();

    playFor(1);
    EXPECT_EQ(loop_.getCurrentState(), GAMESTATE_MAINMENU);
    EXPECT_TRUE(game_.pictureVisible("menulogo"));
    EXPECT_EQ(linesWith("ERROR: Exception in frame: "), 1u) << game_.errorLines();
    EXPECT_EQ(linesWith("ERROR: The frame's work failed in " + std::to_string(failing.frames) + " frames in a row"),
              1u)
        << game_.errorLines();
    EXPECT_EQ(linesWith("ERROR: Every frame failed for a second, the game ends: " + c.failure(failing.frames - 1)),
              1u)
        << game_.errorLines();
    EXPECT_EQ(linesWith("ERROR"), errorsBefore + 3) << game_.errorLines();
    // The restart made new components, without the failing observer.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(game_.frame());
    EXPECT_EQ(linesWith("ERROR"), errorsBefore + 3) << game_.errorLines();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FailingFramesWithTexts,
    ::testing::Values(FailureCase{"TheSame", [](int) -> std::string { return "the same failure"; }},
                      FailureCase{"Alternating",
                                  [](int frame) -> std::string { return frame % 2 ? "failure A" : "failure B"; }},
                      FailureCase{"NewInEveryFrame",
                                  [](int frame) -> std::string { return "failure " + std::to_string(frame); }}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A run that ends before the second is up is logged by its first failure
// and, at the first frame that works, by its length; play goes on.
TEST_F(FailingFrames, ARunThatEndsIsLoggedByItsFirstFailureAndItsLength)
{
    game_.playUntilRunning();
    const std::size_t errorsBefore = linesWith("ERROR");
    FailingUpdates failing([](int frame) -> std::string { return "failure " + std::to_string(frame); });
    ComponentManager::getSingleton().setUpdateObserver(&failing);
    for (int i = 0; i < 30; ++i)
        playFor(16);
    EXPECT_EQ(linesWith("ERROR"), errorsBefore + 1) << game_.errorLines();
    ComponentManager::getSingleton().setUpdateObserver(nullptr);
    playFor(16);
    EXPECT_EQ(linesWith("ERROR: Exception in frame: failure 0"), 1u) << game_.errorLines();
    EXPECT_EQ(linesWith("ERROR: The frame's work failed in 30 frames in a row; its failure changed 29 times"), 1u)
        << game_.errorLines();
    EXPECT_EQ(linesWith("ERROR"), errorsBefore + 2) << game_.errorLines();
    playFor(2000);
    EXPECT_EQ(loop_.getCurrentState(), GAMESTATE_RUNNING);
    EXPECT_EQ(linesWith("ERROR"), errorsBefore + 2) << game_.errorLines();
}

// A game closed amid failing frames still tells how many failed.
TEST_F(FailingFrames, AGameClosedWhileItsFramesFailLogsHowManyFailed)
{
    game_.playUntilRunning();
    FailingUpdates failing([](int frame) -> std::string { return "failure " + std::to_string(frame); });
    ComponentManager::getSingleton().setUpdateObserver(&failing);
    for (int i = 0; i < 5; ++i)
        playFor(16);
    EXPECT_TRUE(loop_.windowClosing(game_.ogre().window()));
    EXPECT_FALSE(game_.frame());
    GameLoop::destroySingleton();
    EXPECT_EQ(linesWith("ERROR: The frame's work failed in 6 frames in a row; its failure changed 5 times"), 1u)
        << game_.errorLines();
}

} // namespace
