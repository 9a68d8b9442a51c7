// The game-state machine driven frame by frame on a real window.
#include "ai/BehaviourTreeStack.h"
#include "ai/PathManager.h"
#include "animation/BlendManager.h"
#include "components/MovementModes.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "core/SettingsStore.h"
#include "gui/GUIManager.h"
#include "gui/ImageElement.h"
#include "gui/TextElement.h"
#include "tests/game/GameLoopFixture.h"
#include "tests/support/LogCapture.h"
#include "world/GameStates.h"

#include <OgreMaterialManager.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::GameLoopFixture;
using Wyrmhollow::Testing::readFile;

namespace {

class GameLoopTest : public ::testing::Test
{
protected:
    GameLoopFixture game_;
    GameLoop& loop_ = game_.loop();

    // Checks the state the loop is in and the one it was asked for together, as most transitions
    // must set both.
    void expectStates(int current, int requested)
    {
        EXPECT_EQ(loop_.getCurrentState(), current);
        EXPECT_EQ(loop_.getRequestedState(), requested);
    }
};

TEST_F(GameLoopTest, InitEndsInTheMainMenuWithItsScreen)
{
    // The constructor's init and beginRunning leave the loop in the main menu with the menu also
    // pending.
    expectStates(GAMESTATE_MAINMENU, GAMESTATE_MAINMENU);
    EXPECT_EQ(loop_.getPendingMenuState(), GAMESTATE_MAINMENU);
    EXPECT_TRUE(game_.pictureVisible("menulogo"));
    EXPECT_TRUE(game_.pictureVisible("crosshair"));
    EXPECT_TRUE(game_.textVisible("mainmenu_servertext"));
    EXPECT_EQ(game_.text("mainmenu_servertext"), "[Querying version info]");
    for (const char* hidden : {"pause", "herodead1", "infoscreen_loading", "playernametext", "fps"})
        EXPECT_FALSE(game_.textVisible(hidden)) << hidden;
    EXPECT_FALSE(game_.pictureVisible("infoscreen"));
    EXPECT_TRUE(game_.gameLog().contains("LUA: Scripts: main menu"));
    EXPECT_TRUE(game_.gameLog().containsText("TextureManager memory usage: "));
    // The menu frame runs with the clock still at zero.
    EXPECT_TRUE(game_.frame());

    // Drawn: the logo's red frame at its place, a black background.
    game_.ogre().renderFrame();
    // Pixels are compared as 0xRRGGBB values; zero is black.
    EXPECT_EQ(game_.ogre().pixel(5, 400), 0x000000u);
    EXPECT_EQ(game_.ogre().pixel(1270, 10), 0x000000u);
    bool redFrame = false;
    // Passes if any pixel on row 130 from x 436 to 451 has a red byte above 0x60 and a green byte
    // below 0x30; blue is not looked at.
    for (int x = 436; x < 452; ++x) {
        const unsigned colour = game_.ogre().pixel(x, 130);
        redFrame = redFrame || ((colour >> 16) > 0x60 && ((colour >> 8) & 0xff) < 0x30);
    }
    EXPECT_TRUE(redFrame) << "no red frame of the logo at its place";
}

// A menu request is taken only once strictly more than 1500 ms have passed since it was made: at
// 1500 the loop stays in the menu, at 1501 it moves on. Credits asked this way never start, even
// at 5000.
TEST_F(GameLoopTest, MenuRequestsToStartOrQuitWaitMoreThanTheDelay)
{
    struct Case
    {
        int request;
        std::uint64_t at;
        int expectedState;
        bool running;
    } cases[] = {
        {GAMESTATE_RUNNING, 1500, GAMESTATE_MAINMENU, true},
        {GAMESTATE_RUNNING, 1501, GAMESTATE_RUNNING, true},
        {GAMESTATE_QUITTING, 1500, GAMESTATE_MAINMENU, true},
        {GAMESTATE_QUITTING, 1501, GAMESTATE_QUITTING, false},
        {GAMESTATE_CREDITS, 5000, GAMESTATE_MAINMENU, true}, // stays pending, does nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.request) + " at " + std::to_string(c.at));
        // Each case first goes back to a fresh main menu through a destroy frame and beginRunning,
        // so no request of the case before is left pending.
        loop_.setNextState(GAMESTATE_DESTROY);
        game_.frame();
        loop_.beginRunning();
        // The request is made with the clock at 10000 and the one frame runs at 10000 plus the
        // case's delay.
        game_.setTime(10000);
        loop_.setNextMenuState(c.request);
        game_.setTime(10000 + c.at);
        // Only the quitting case makes the frame return false.
        EXPECT_EQ(game_.frame(), c.running);
        EXPECT_EQ(loop_.getRequestedState(), c.expectedState);
        EXPECT_EQ(loop_.getCurrentState(), c.expectedState);
    }
}

TEST_F(GameLoopTest, NameInputStartsInTheNextFrameWithTheStoredName)
{
    loop_.setNextMenuState(GAMESTATE_NAMEINPUT);
    game_.frame();
    expectStates(GAMESTATE_NAMEINPUT, GAMESTATE_NAMEINPUT);
    // Once the name input has started, no menu state is pending, which reads as -1.
    EXPECT_EQ(loop_.getPendingMenuState(), -1);
    EXPECT_EQ(loop_.getPlayerNameInput(), "Alice");
    game_.frame();
    EXPECT_TRUE(game_.textVisible("playernametext"));
    EXPECT_TRUE(game_.textVisible("playername"));
    // The prompt shows the stored name between ">" and "_".
    EXPECT_EQ(game_.text("playername"), ">Alice_");
}

TEST_F(GameLoopTest, ShortAndBlankNamesAreRefused)
{
    loop_.setNextMenuState(GAMESTATE_NAMEINPUT);
    game_.frame();
    // Empty, two-letter, blank and whitespace-padded names are all refused, so " ab " counts as
    // two letters, not four characters; "Bob" is accepted.
    for (const char* name : {"", "ab", "   ", " ab ", "\t\t\t\t"}) {
        SCOPED_TRACE(std::string("'") + name + "'");
        // getPlayerNameInput returns a reference, so the name is set in place.
        loop_.getPlayerNameInput() = name;
        // checkPlayerNameLength returns true when the name is too short, and shows the warning
        // text then.
        EXPECT_TRUE(loop_.checkPlayerNameLength());
        EXPECT_TRUE(game_.textVisible("playernametooshort"));
        // A refused commit leaves the request at the name input and the typed name untouched.
        loop_.commitPlayerName(true);
        EXPECT_EQ(loop_.getRequestedState(), GAMESTATE_NAMEINPUT);
        EXPECT_EQ(loop_.getPlayerNameInput(), name);
        game_.frame();
        EXPECT_EQ(loop_.getCurrentState(), GAMESTATE_NAMEINPUT);
    }
    loop_.getPlayerNameInput() = "Bob";
    EXPECT_FALSE(loop_.checkPlayerNameLength());
    EXPECT_FALSE(game_.textVisible("playernametooshort"));
}

TEST_F(GameLoopTest, AcceptingANewNameSavesItAndTellsTheScripts)
{
    loop_.setNextMenuState(GAMESTATE_NAMEINPUT);
    game_.frame();
    loop_.getPlayerNameInput() = "Bob";
    loop_.commitPlayerName(true);
    EXPECT_EQ(loop_.getRequestedState(), GAMESTATE_INFOSCREEN_PRELOADING);
    // An accepted name clears the input line.
    EXPECT_EQ(loop_.getPlayerNameInput(), "");
    for (const char* hidden : {"playernametext", "playername", "playernametooshort"})
        EXPECT_FALSE(game_.textVisible(hidden)) << hidden;
    EXPECT_EQ(SettingsStore::getSingleton().getValue<std::string>("PlayerName"), "Bob");
    // The value is saved as element text, hence the search for it between ">" and "<".
    EXPECT_NE(readFile(game_.folder() / "settings.xml").find(">Bob<"), std::string::npos);
    game_.runLua("assert(HeroName == 'Bob', 'hero name ' .. tostring(HeroName))");
}

TEST_F(GameLoopTest, AcceptingTheStoredNameDoesNotRewriteTheSettings)
{
    loop_.setNextMenuState(GAMESTATE_NAMEINPUT);
    game_.frame();
    // The file is removed first: any save would create it again, so its absence shows that nothing
    // was written.
    std::filesystem::remove(game_.folder() / "settings.xml");
    loop_.commitPlayerName(true); // "Alice", as stored
    EXPECT_EQ(loop_.getRequestedState(), GAMESTATE_INFOSCREEN_PRELOADING);
    EXPECT_FALSE(std::filesystem::exists(game_.folder() / "settings.xml"));
    game_.runLua("assert(HeroName == 'Alice', 'hero name ' .. tostring(HeroName))");
}

TEST_F(GameLoopTest, CancellingTheNameInputReturnsToTheMenuThroughItsHook)
{
    loop_.setNextMenuState(GAMESTATE_NAMEINPUT);
    game_.frame();
    loop_.commitPlayerName(false);
    EXPECT_EQ(loop_.getRequestedState(), GAMESTATE_MAINMENU);
    // The log is cleared so that the checks below see only what the next frame wrote.
    game_.gameLog().clear();
    game_.frame();
    expectStates(GAMESTATE_MAINMENU, GAMESTATE_MAINMENU);
    EXPECT_TRUE(game_.gameLog().contains("LUA: Scripts: back in the main menu, hero name Hero"));
    EXPECT_FALSE(game_.gameLog().contains("LUA: Scripts: main menu"));
}

TEST_F(GameLoopTest, TheLoadingChainBuildsTheLevelOneFrameAfterTheLoadingScreen)
{
    loop_.setNextMenuState(GAMESTATE_NAMEINPUT);
    game_.frame();
    loop_.commitPlayerName(true);

    game_.frame();
    // The first frame only shows the loading screen and asks for loading.
    expectStates(GAMESTATE_INFOSCREEN_PRELOADING, GAMESTATE_INFOSCREEN_LOADING);
    EXPECT_TRUE(game_.pictureVisible("infoscreen"));
    EXPECT_TRUE(game_.textVisible("infoscreen_loading"));
    EXPECT_FALSE(game_.pictureVisible("menulogo"));
    EXPECT_FALSE(game_.textVisible("mainmenu_servertext"));
    // Still the menu's objects: the level is built in the next frame.
    ASSERT_NE(ObjectManager::getSingleton().findObject(0), nullptr);
    EXPECT_FALSE(ObjectManager::getSingleton().findObject(0)->attributeExists(AttrDisplayName));

    // The level is built in this frame; object 0 is now the hero, named after the committed name.
    game_.frame();
    expectStates(GAMESTATE_INFOSCREEN_LOADING, GAMESTATE_INFOSCREEN_READY);
    GameObject* hero = ObjectManager::getSingleton().findObject(0);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getAttribute<std::string>(AttrDisplayName), "Alice");
    EXPECT_TRUE(loop_.getSceneManager()->isSkyBoxEnabled());
    EXPECT_TRUE(PathManager::getSingleton().isInitialised()); // the graph of the level

    game_.frame();
    expectStates(GAMESTATE_INFOSCREEN_READY, GAMESTATE_INFOSCREEN_READY);
    EXPECT_FALSE(game_.textVisible("infoscreen_loading"));
    EXPECT_TRUE(game_.textVisible("infoscreen_ready"));

    // Starting passes straight through to running within the one frame.
    loop_.setNextState(GAMESTATE_STARTING);
    game_.frame();
    expectStates(GAMESTATE_RUNNING, GAMESTATE_RUNNING);
    EXPECT_FALSE(game_.pictureVisible("infoscreen"));
    EXPECT_FALSE(game_.textVisible("infoscreen_ready"));
    EXPECT_TRUE(game_.pictureVisible("highscore_background"));
    EXPECT_TRUE(game_.textVisible("liverank6"));
    // For 1280 by 720 this is (624, 240): the crosshair moves from the menu to a third of the
    // screen height.
    EXPECT_EQ(GUIManager::getSingleton().getImageElement("crosshair")->position_,
              Ogre::Vector2(1280 / 2 - 16, 720 / 3));
}

TEST_F(GameLoopTest, PauseTextsFollowTheRequestedState)
{
    game_.playUntilRunning();
    loop_.setNextState(GAMESTATE_PAUSED);
    game_.frame();
    expectStates(GAMESTATE_PAUSED, GAMESTATE_PAUSED);
    EXPECT_TRUE(game_.textVisible("pause"));
    EXPECT_TRUE(game_.textVisible("pausehelp"));
    loop_.setNextState(GAMESTATE_RUNNING);
    game_.frame();
    expectStates(GAMESTATE_RUNNING, GAMESTATE_RUNNING);
    EXPECT_FALSE(game_.textVisible("pause"));
    EXPECT_FALSE(game_.textVisible("pausehelp"));
}

// The death screen is asked for at 100 ms and a pause at 900 ms: the pause is refused, and the
// state time of 800 ms shows the timer still counts from the first request.
TEST_F(GameLoopTest, TheDeathScreenCannotBePausedNorIsItsTimerReset)
{
    game_.playUntilRunning();
    game_.setTime(100);
    loop_.setNextState(GAMESTATE_HERODEAD);
    game_.setTime(900);
    loop_.setNextState(GAMESTATE_PAUSED);
    EXPECT_EQ(loop_.getRequestedState(), GAMESTATE_HERODEAD);
    EXPECT_EQ(loop_.stateTimeMs(), 800u);
    game_.frame();
    expectStates(GAMESTATE_HERODEAD, GAMESTATE_HERODEAD);
    EXPECT_FALSE(game_.textVisible("pause"));
}

TEST_F(GameLoopTest, EndScreensShowTheirTitleAndGiveTheHeroItsTree)
{
    struct Case
    {
        int state;
        const char* title;
        const char* tree;
    } cases[] = {
        {GAMESTATE_HERODEAD, "You died!", "HeroDyingBehaviourTree"},
        {GAMESTATE_BEACONDESTROYED, "Beacon was destroyed!", "StandIdleBehaviourTree"},
        {GAMESTATE_PACKAGEMISSED, "Failed to get the antidote on time!", "HeroDyingBehaviourTree"},
        {GAMESTATE_GAMECOMPLETED, "Game completed!", "StandIdleBehaviourTree"},
    };
    game_.playUntilRunning();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case starts from a running game, so each end screen is asked for from play.
        loop_.setNextState(GAMESTATE_RUNNING);
        game_.frame();
        GameObject* hero = ObjectManager::getSingleton().findObject(0);
        ASSERT_NE(hero, nullptr);
        // The points are set on the hero to check the score line, which reads them.
        hero->setAttribute(AttrTotalPoints, 42, false);
        loop_.setNextState(c.state);
        game_.frame();
        expectStates(c.state, c.state);
        EXPECT_EQ(hero->getAttribute<std::string>(AttrNewBehaviourTree), c.tree);
        EXPECT_EQ(game_.text("herodead1"), c.title);
        EXPECT_EQ(game_.text("herodead2"), "You scored 42 points.");
        EXPECT_EQ(game_.text("herodead3"), "");
        EXPECT_EQ(game_.text("herodead4"), "Press ENTER to continue...");
        for (const char* line : {"herodead1", "herodead2", "herodead3", "herodead4"})
            EXPECT_TRUE(game_.textVisible(line)) << line;
    }
}

TEST_F(GameLoopTest, OnTheEndScreensTheHerosTreeMakesItDieOrStandIdle)
{
    struct Case
    {
        int state;
        const char* tree;
        const char* shown;
        const char* notShown;
    } cases[] = {
        {GAMESTATE_HERODEAD, "HeroDyingBehaviourTree", "Die", "Idle"},
        {GAMESTATE_BEACONDESTROYED, "StandIdleBehaviourTree", "Idle", "Die"},
        {GAMESTATE_PACKAGEMISSED, "HeroDyingBehaviourTree", "Die", "Idle"},
        {GAMESTATE_GAMECOMPLETED, "StandIdleBehaviourTree", "Idle", "Die"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree);
        // Each case plays a fresh game and ends it with a destroy frame below, so no tree of a
        // case before stays on the hero.
        game_.playUntilRunning();
        GameObject* hero = ObjectManager::getSingleton().findObject(0);
        ASSERT_NE(hero, nullptr);
        BlendManager* blend = hero->getAttribute<BlendManager*>(AttrAnimationBlendManager);
        // Running and aiming when the game ends.
        hero->setAttribute(AttrVelocity, Ogre::Vector3(0, 0, 1), false);
        hero->setAttribute(AttrTargetSpeed, static_cast<int>(MovementMode::Run), false);
        // The run animation replaces idle, so an idle found afterwards must come from the end
        // screen's tree.
        blend->removeAnimationState("Idle");
        blend->setAnimationState("Run");
        game_.gameLog().clear();

        loop_.setNextState(c.state);
        game_.frame(); // the end screen asks for the hero's tree
        game_.frame(); // which runs from the next frame on
        game_.frame();
        ASSERT_TRUE(hero->attributeHolds<BehaviourTreeStack*>(AttrBehaviourTreeStack));
        const auto& entries = hero->getAttribute<BehaviourTreeStack*>(AttrBehaviourTreeStack)->getEntries();
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.back().name, c.tree);
        EXPECT_NE(blend->findActiveNode(c.shown), nullptr) << c.shown;
        EXPECT_EQ(blend->findActiveNode(c.notShown), nullptr) << c.notShown;
        EXPECT_EQ(hero->getAttribute<Ogre::Vector3>(AttrVelocity), Ogre::Vector3::ZERO);
        EXPECT_EQ(hero->getAttribute<int>(AttrTargetSpeed), static_cast<int>(MovementMode::Stand));
        // The end trees must run without any error line.
        EXPECT_EQ(game_.errorLines(), "");

        loop_.setNextState(GAMESTATE_DESTROY);
        game_.frame();
        ASSERT_EQ(loop_.getCurrentState(), GAMESTATE_MAINMENU);
    }
}

TEST_F(GameLoopTest, DeferredDeletionsAreCarriedOutInTheMenuTheNameInputAndTheGame)
{
    ObjectManager& objects = ObjectManager::getSingleton();
    auto deletedByTheNextFrame = [&] {
        const int id = objects.createObject()->getID();
        // A deletion with true is deferred: the object is still found until a frame has run.
        objects.deleteObject(id, true);
        EXPECT_NE(objects.findObject(id), nullptr);
        game_.frame();
        return objects.findObject(id) == nullptr;
    };
    EXPECT_TRUE(deletedByTheNextFrame());
    loop_.setNextMenuState(GAMESTATE_NAMEINPUT);
    game_.frame();
    ASSERT_EQ(loop_.getCurrentState(), GAMESTATE_NAMEINPUT);
    EXPECT_TRUE(deletedByTheNextFrame());
    game_.playUntilRunning();
    ASSERT_EQ(loop_.getCurrentState(), GAMESTATE_RUNNING);
    EXPECT_TRUE(deletedByTheNextFrame());
}

TEST_F(GameLoopTest, WithoutAHeroTheEndScreenAndHudStillWork)
{
    game_.playUntilRunning();
    // The hero is deleted at once here, not deferred, so the next frame already runs without
    // object 0.
    ObjectManager::getSingleton().deleteObject(0, false);
    ASSERT_EQ(ObjectManager::getSingleton().findObject(0), nullptr);
    game_.frame(); // the HUD without object 0
    loop_.setNextState(GAMESTATE_HERODEAD);
    game_.frame();
    expectStates(GAMESTATE_HERODEAD, GAMESTATE_HERODEAD);
    EXPECT_EQ(game_.text("herodead1"), "You died!");
    // Without a hero the score reads as 0.
    EXPECT_EQ(game_.text("herodead2"), "You scored 0 points.");
    EXPECT_TRUE(game_.frame());
}

TEST_F(GameLoopTest, RestartBuildsANewGameEndingInTheMainMenu)
{
    game_.playUntilRunning();
    loop_.setNextState(GAMESTATE_HERODEAD);
    game_.frame();
    loop_.setNextState(GAMESTATE_DESTROY);
    game_.gameLog().clear();
    // A destroy from the death screen builds the new game and ends in the main menu in the same
    // frame.
    EXPECT_TRUE(game_.frame());
    expectStates(GAMESTATE_MAINMENU, GAMESTATE_MAINMENU);
    EXPECT_EQ(loop_.getPendingMenuState(), GAMESTATE_MAINMENU);
    // Object 0 is the new menu's object; the hero is gone.
    ASSERT_NE(ObjectManager::getSingleton().findObject(0), nullptr);
    EXPECT_FALSE(ObjectManager::getSingleton().findObject(0)->attributeExists(AttrDisplayName));
    // Only the menu's object exists after the restart; no object 1 is left from the old game.
    EXPECT_EQ(ObjectManager::getSingleton().findObject(1), nullptr);
    EXPECT_NE(loop_.getSceneManager(), nullptr);
    EXPECT_TRUE(game_.gameLog().contains("LUA: Scripts: game initialised"));
    EXPECT_TRUE(game_.pictureVisible("menulogo"));
    EXPECT_FALSE(game_.textVisible("herodead1"));
    EXPECT_FALSE(game_.pictureVisible("highscore_background"));
    // The old scene manager is gone; only the new game's remains.
    EXPECT_EQ(game_.ogre().root()->getSceneManagers().size(), 1u);
    // One menu frame is run before the new game is played.
    game_.frame();
    game_.playUntilRunning("Carol");
    EXPECT_EQ(ObjectManager::getSingleton().findObject(0)->getAttribute<std::string>(AttrDisplayName),
              "Carol");
}

TEST_F(GameLoopTest, CreditsRollUpAFixedStepPerFrame)
{
    loop_.setNextState(GAMESTATE_CREDITS);
    game_.frame();
    expectStates(GAMESTATE_CREDITS, GAMESTATE_CREDITS);
    ImageElement* credits = GUIManager::getSingleton().getImageElement("credits");
    EXPECT_TRUE(credits->visible_);
    // The credits picture starts at y 700, and ten frames take 0.7 off it, 0.07 each.
    EXPECT_FLOAT_EQ(credits->position_.y, 700.0f);
    for (int i = 0; i < 10; ++i)
        game_.frame();
    EXPECT_NEAR(credits->position_.y, 700.0f - 0.7f, 1e-3f);
}

TEST_F(GameLoopTest, TheFrameRateTextFollowsTheToggle)
{
    game_.playUntilRunning();
    // toggleFpsDisplay returns the new setting: true now, false the next time.
    EXPECT_TRUE(loop_.toggleFpsDisplay());
    game_.frame();
    EXPECT_TRUE(game_.textVisible("fps"));
    EXPECT_EQ(game_.text("fps").rfind("FPS: ", 0), 0u);
    EXPECT_FALSE(loop_.toggleFpsDisplay());
    game_.frame();
    EXPECT_TRUE(game_.textVisible("fps"));
    // Turned off, the text stays visible but is emptied.
    EXPECT_EQ(game_.text("fps"), "");
}

TEST_F(GameLoopTest, ClosingTheWindowEndsTheNextFrame)
{
    EXPECT_TRUE(game_.frame());
    // windowClosing returns true; the loop then ends at the start of the next frame.
    EXPECT_TRUE(loop_.windowClosing(game_.ogre().window()));
    EXPECT_FALSE(game_.frame());
}

TEST_F(GameLoopTest, AFailureWhileBuildingTheLevelIsLoggedAndLeadsBackToTheMenu)
{
    // With the sky box material removed, building the level fails in its loading frame.
    Ogre::MaterialManager::getSingleton().remove("DeferredDemo/SkyBox", "Kestrun");
    loop_.setNextMenuState(GAMESTATE_NAMEINPUT);
    game_.frame();
    loop_.commitPlayerName(true);
    game_.frame();
    // The failing frame still returns true: the error is logged with the material's name and the
    // loop goes back to the menu.
    EXPECT_TRUE(game_.frame());
    EXPECT_TRUE(game_.gameLog().containsText("ERROR: Exception in frame: "));
    EXPECT_TRUE(game_.gameLog().containsText("DeferredDemo/SkyBox"));
    expectStates(GAMESTATE_MAINMENU, GAMESTATE_MAINMENU);
    EXPECT_TRUE(game_.pictureVisible("menulogo"));
    EXPECT_TRUE(game_.frame());
}

TEST_F(GameLoopTest, TheLevelTheScriptsNameIsBuiltAndHeroPlacedByIt)
{
    loop_.setNextMenuState(GAMESTATE_NAMEINPUT);
    game_.frame();
    loop_.commitPlayerName(true);
    game_.frame();
    game_.frame();
    expectStates(GAMESTATE_INFOSCREEN_LOADING, GAMESTATE_INFOSCREEN_READY);
    int ground = 0, buildings = 0;
    for (int id : ObjectManager::getSingleton().getObjectIds()) {
        GameObject* object = ObjectManager::getSingleton().findObject(id);
        ground += object->attributeExists(AttrMeshName) &&
                  object->getAttribute<std::string>(AttrMeshName) == "suburb_ground.mesh";
        buildings += object->attributeExists(AttrMeshGroup) &&
                     object->getAttribute<std::string>(AttrMeshGroup) == "building";
    }
    // The level the scripts name holds one ground mesh and three objects in the building group,
    // and places the hero at (0, 0, 30).
    EXPECT_EQ(ground, 1);
    EXPECT_EQ(buildings, 3);
    EXPECT_EQ(ObjectManager::getSingleton().findObject(0)->getAttribute<Ogre::Vector3>(AttrPosition),
              Ogre::Vector3(0, 0, 30));
}

TEST_F(GameLoopTest, ALevelFileThatCannotBeReadIsNamedInTheLogAndLeadsBackToTheMenu)
{
    // The script hook that names the level is replaced, so the level build looks for a file that
    // does not exist.
    game_.runLua("function GetCurrentLevel() return 'missing_level.xml' end");
    loop_.setNextMenuState(GAMESTATE_NAMEINPUT);
    game_.frame();
    loop_.commitPlayerName(true);
    game_.frame();
    EXPECT_TRUE(game_.frame());
    EXPECT_TRUE(game_.gameLog().containsText("Could not find file missing_level.xml"));
    expectStates(GAMESTATE_MAINMENU, GAMESTATE_MAINMENU);
    EXPECT_TRUE(game_.frame());
}

TEST_F(GameLoopTest, AFailingHookInAFrameIsLoggedAndTheGameGoesOn)
{
    // The hook the loop calls when the name input is cancelled is replaced by one that raises a
    // Lua error.
    game_.runLua("function Init_Menu_NameInputOver() error('menu broke') end");
    loop_.setNextMenuState(GAMESTATE_NAMEINPUT);
    game_.frame();
    loop_.commitPlayerName(false);
    // The hook's error is logged, and the frame still goes on to the main menu.
    EXPECT_TRUE(game_.frame());
    EXPECT_TRUE(game_.gameLog().containsText("menu broke"));
    expectStates(GAMESTATE_MAINMENU, GAMESTATE_MAINMENU);
}

// Expected places of the screen's elements for one screen size; other elements are checked at
// fixed places.
struct LayoutCase
{
    int width, height;
    Ogre::Vector2 infoscreen, loadingText, pause, playername, menulogo;
};

class GameScreenLayout : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(GameScreenLayout, PositionsComeFromTheScreenSize)
{
    const LayoutCase& c = GetParam();
    // A fixture of its own per case, since the layout is fixed when the game starts at the given
    // size.
    GameLoopFixture game(c.width, c.height);
    GUIManager& gui = GUIManager::getSingleton();
    EXPECT_EQ(gui.getImageElement("infoscreen")->position_, c.infoscreen);
    EXPECT_EQ(gui.getTextElement("infoscreen_loading")->position_, c.loadingText);
    EXPECT_EQ(gui.getTextElement("infoscreen_ready")->position_, c.loadingText);
    EXPECT_EQ(gui.getTextElement("pause")->position_, c.pause);
    EXPECT_EQ(gui.getTextElement("playername")->position_, c.playername);
    EXPECT_EQ(gui.getImageElement("menulogo")->position_, c.menulogo);
    EXPECT_EQ(gui.getTextElement("liverank3")->position_, Ogre::Vector2(20, 160));
    EXPECT_EQ(gui.getTextElement("liverankpoints6")->position_, Ogre::Vector2(195, 220));
    EXPECT_EQ(gui.getTextElement("liveranktext")->maxWidth_, 130);
    EXPECT_EQ(gui.getTextElement("clock")->position_, Ogre::Vector2(c.width - 100, 20));
}

// The pause text sits at half the screen, with integer division: 801 by 601 gives (400, 300). The
// info screen is centred as a 1280 by 720 picture: (1920 - 1280) / 2 = 320, and (801 - 1280) / 2 =
// -239.5 is truncated to -239. The loading text stays 653 and 673 from the picture's corner: -239
// + 653 = 414. The logo sits at half the width less 200 and a tenth of the height: 440, 72 for
// 1280 by 720.
INSTANTIATE_TEST_SUITE_P(
    Sizes, GameScreenLayout,
    ::testing::Values(LayoutCase{1280, 720, {0, 0}, {653, 673}, {640, 360}, {580, 500}, {440, 72}},
                      LayoutCase{1920, 1080, {320, 180}, {973, 853}, {960, 540}, {900, 740}, {760, 108}},
                      LayoutCase{801, 601, {-239, -59}, {414, 614}, {400, 300}, {340, 420}, {200, 60}}));

} // namespace
