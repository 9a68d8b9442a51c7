// The built game in a real window, played with xdotool as a person would:
// menu, name, level, pause, restart, quit, and a game played to its end
// screen and started again.
#include "tests/playthrough/PlayThroughFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace fs = std::filesystem;
using namespace Wyrmhollow::Testing;

namespace {

class PlayThrough : public PlayThroughFixture
{
};

TEST_F(PlayThrough, MenuNameLevelPauseRestartQuit)
{
    ASSERT_TRUE(waitFor([this] { return menuLogoShown(); })) << "no main menu";
    EXPECT_FALSE(nameInputShown());

    click();
    ASSERT_TRUE(waitFor([this] { return nameInputShown(); })) << "no name input";
    // The stored name ("Default") is offered for editing.
    key("BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
    xdotool("type --delay 50 Zed");
    key("Return");
    ASSERT_TRUE(waitFor([this] { return loadingPictureShown(); })) << "no loading screen";
    EXPECT_TRUE(waitFor([this] { return setting("PlayerName") == "Zed"; }));

    startTheLevel();
    ASSERT_FALSE(HasFatalFailure());
    throwTheGrenadeNearTheStart();
    ASSERT_FALSE(HasFatalFailure());

    key("Escape");
    ASSERT_TRUE(waitFor([this] { return pauseShown(); })) << "no pause";
    key("Escape");
    ASSERT_TRUE(waitFor([this] { return !pauseShown(); })) << "did not resume";

    key("Escape");
    ASSERT_TRUE(waitFor([this] { return pauseShown(); }));
    key("Return");
    ASSERT_TRUE(waitFor([this] { return menuLogoShown() && !rankingBoxShown(); }))
        << "the restart did not reach the main menu";

    key("Escape");
    const std::string log = endedProgramLog("Escape in the main menu");
    EXPECT_NE(log.find("Log created"), std::string::npos);
    EXPECT_NE(log.find("LUA: Scripts: game initialised"), std::string::npos);
    EXPECT_NE(readFile(folder_ / "Ogre.log").find("Unregistering ResourceManager for type Material"),
              std::string::npos);
}

TEST_F(PlayThrough, TheHeroWaitsAtTheBeaconUntilKilledThenTheEndScreenRestartsTheGame)
{
    // The road needs enemies and a hero the player can walk and fight with.
    for (const char* needed : {"Create_Zombie", "Character_MouseButtonDown"})
        if (!shippedScriptsDefine(needed))
            GTEST_SKIP() << "the shipped scripts define no \"" << needed
                         << "\": a game cannot be played to its end yet";

    startGameFromMenu();
    ASSERT_FALSE(HasFatalFailure());
    // Pictures of the game as a player meets it, kept in the build folder:
    // the night the game starts in, a pistol shot (the button held while the
    // picture is taken) and the morning.
    saveScreenshot("playthrough-night.png");
    xdotool("mousedown 1");
    saveScreenshot("playthrough-shot.png");
    xdotool("mouseup 1");
    // The hero finds the beacon and then does nothing; the wave's zombies
    // come for it.
    walkToTheFirstBeacon();
    ASSERT_FALSE(HasFatalFailure());
    // The level's start switches the lamps off and on once (the day's
    // events in their order); the next "off" is the morning.
    const auto lampsOff = [this] { return programLogCount("Scripts: street lamps off"); };
    if (waitFor([&] { return lampsOff() >= 2 || endContinueShown(); }, std::chrono::minutes(5)) &&
        !endContinueShown())
        saveScreenshot("playthrough-morning.png");
    ASSERT_TRUE(waitFor([this] { return endContinueShown(); }, std::chrono::minutes(15)))
        << "the hero standing still was not killed";
    EXPECT_TRUE(endTitleShown());
    EXPECT_TRUE(endScoreShown());
    EXPECT_FALSE(pauseHelpShown());
    // The ranking box stays, with the ranking or "No connection".
    EXPECT_TRUE(rankingBoxShown());
    // An end screen cannot be paused: Escape is ignored, and so the Q that
    // follows it (which would end the program in a pause); Return restarts.
    key("Escape");
    EXPECT_FALSE(pauseHelpShown());
    key("q");
    EXPECT_TRUE(endContinueShown());
    key("Return");
    ASSERT_TRUE(waitFor([this] { return menuLogoShown() && !rankingBoxShown(); }))
        << "the end screen's key did not restart the game";
    EXPECT_EQ(waitpid(game_, &status_, WNOHANG), 0) << "the game ended";
    EXPECT_FALSE(endContinueShown());

    startGameFromMenu();
    ASSERT_FALSE(HasFatalFailure()) << "no second game";
    EXPECT_FALSE(endContinueShown());

    // Q in the pause ends the program.
    key("Escape");
    ASSERT_TRUE(waitFor([this] { return pauseShown(); })) << "no pause in the second game";
    key("q");
    endedProgramLog("Q in the pause");
}

TEST_F(PlayThrough, TheHeroClearsTheFirstWaveAndTakesItsPackage)
{
    for (const char* needed : {"Create_Zombie", "Character_MouseButtonDown", "SpawnDropPackage"})
        if (!shippedScriptsDefine(needed))
            GTEST_SKIP() << "the shipped scripts define no \"" << needed << "\": no wave to clear yet";

    startGameFromMenu();
    ASSERT_FALSE(HasFatalFailure());
    // The hero runs to the shells lying near its start until they are
    // within its reach (3.5 m), taking the shotgun on the way, then past
    // the beacon.
    Place start;
    std::vector<Place> dropPoints;
    shippedLevelPlaces(start, dropPoints);
    const Place shells = shippedLevelPlace("Shells near the start");
    runFromTheStartTowards(shells, [this] { return tookAmmunition("Shells"); }, "the hero did not take the shells");
    ASSERT_FALSE(HasFatalFailure());
    const double way = std::hypot(shells.x - start.x, shells.z - start.z), reached = (way - 3.0) / way;
    standPastTheFirstBeacon({start.x + (shells.x - start.x) * reached, start.z + (shells.z - start.z) * reached});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(tookItem("Shotgun"));

    fightTheWave();
    ASSERT_FALSE(HasFatalFailure());
    saveScreenshot("playthrough-wave-cleared.png");
    collectThePackage();
    ASSERT_FALSE(HasFatalFailure());
    saveScreenshot("playthrough-package.png");
    EXPECT_EQ(errorLines(programLog()), "");
}

} // namespace
