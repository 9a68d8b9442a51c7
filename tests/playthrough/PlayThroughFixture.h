#pragma once
// The built game in a real window on an X display of its own, driven with
// xdotool as a person would. Screens are recognised by the pixels of their
// texts and pictures, progress by the lines of the game's log and by the
// files it writes. Every wait is for something the game shows, logs or
// writes, bounded generously: a slow machine makes a test slower, not red.
#include "tests/platform/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace Wyrmhollow::Testing {

// The standard output of a shell command.
std::string commandOutput(const std::string& command);

// Checks until the check holds, for at most `limit` by the clock (the time
// the checks take counts); the last check's result.
bool waitFor(const std::function<bool()>& check,
             std::chrono::seconds limit = std::chrono::seconds(120));

// Whether a shipped script defines the global function.
bool shippedScriptsDefine(const std::string& function);

struct Place
{
    double x = 0;
    double z = 0;
};

// Where the shipped level puts the hero's start and the drop points.
void shippedLevelPlaces(Place& hero, std::vector<Place>& dropPoints);
// Where the shipped level puts the node of that name.
Place shippedLevelPlace(const std::string& node);

// The place of those (not empty) nearest to `from`.
Place nearestOf(const std::vector<Place>& places, const Place& from);

// The lines of a log that report an error.
std::string errorLines(const std::string& log);

class PlayThroughFixture : public ::testing::Test
{
protected:
    // A display of its own, the archives in a folder of the test's own, the
    // game started there, its window found.
    void SetUp() override;
    // Kills the game if it still runs, then the display.
    void TearDown() override;

    // xdotool on the game's window after focusing it.
    void xdotool(const std::string& arguments);
    void key(const std::string& name);
    void keyDown(const std::string& name);
    void keyUp(const std::string& name);
    // A left click in the middle of the window.
    void click();
    // The pointer to (x, y) in the window; the hero, once it is in the
    // level, turns with it.
    void movePointer(int x, int y);
    // Turns the hero by the angle (radians, positive to its left), or to
    // face along (sin t, cos t) in the level's (x, z).
    void turnBy(double radians);
    void turnTo(double facing);

    // The colours of a rectangle of the window as 0xRRGGBB, row by row.
    std::vector<unsigned> pixels(int x, int y, int width, int height);
    // Saves the window's picture for a look, as tests/<name> in the build folder.
    void saveScreenshot(const std::string& name);
    // Some pixel of the rectangle is dark red text (0.7, 0, 0) or brighter red.
    bool hasRed(int x, int y, int width, int height);
    bool allBlack(int x, int y, int width, int height);

    // Screens at 1280 x 720 (the default settings).
    bool menuLogoShown() { return hasRed(436, 120, 16, 20); }
    bool nameInputShown() { return hasRed(540, 460, 200, 25); }      // "Enter your name"
    bool loadingPictureShown() { return hasRed(200, 200, 120, 30); } // its big red title
    bool pauseShown() { return hasRed(560, 340, 160, 25); }          // "Game paused"
    bool rankingBoxShown() { return !allBlack(12, 24, 30, 30); }
    // The end screen: its title where the pause text stands, the score
    // line below it and "Press ENTER to continue..." below that.
    bool endTitleShown() { return hasRed(560, 340, 160, 25); }
    bool endScoreShown() { return hasRed(560, 376, 160, 16); }
    bool endContinueShown() { return hasRed(560, 438, 160, 14); }
    bool pauseHelpShown() { return hasRed(440, 676, 400, 16); } // "Press ESC to resume ..."

    std::string programLog();
    bool programLogHas(const std::string& text);
    // How often the text stands in the program log.
    int programLogCount(const std::string& text);
    // The text of a setting in the game's "settings.xml" ("" when absent).
    std::string setting(const std::string& name);

    // Main menu, a click, the name kept as stored, Return, the loading
    // screen, a key: the level with its HUD.
    void startTheLevel();
    void startGameFromMenu();
    // The hero runs from its start until the game makes the drop point
    // nearest to it the beacon.
    void walkToTheFirstBeacon();
    // The hero runs from where it stands past the drop point nearest to it,
    // which the game makes the beacon, and stands in the way of its wave.
    void standPastTheFirstBeacon(const Place& hero);
    // The hero fights the wave until the game logs it cleared.
    void fightTheWave();
    // The hero runs to the package the cleared wave left and takes it.
    void collectThePackage();
    // Whether the program log tells that the hero took an item, or
    // ammunition, of that name.
    bool tookItem(const std::string& name);
    bool tookAmmunition(const std::string& name);
    // An end screen (not blood under the hero, nor the red flash of a blow
    // the hero takes).
    bool gameEndShown();
    bool hitFlashShown();
    // The hero runs from its start to the grenade lying near it, takes it,
    // faces down the road again and throws it; the picture of the blast is
    // kept as tests/playthrough-blast.png in the build folder.
    void throwTheGrenadeNearTheStart();
    // After the key that ends the program: it ends with 0, every object
    // unregistered, and its log reports no error. The program log.
    std::string endedProgramLog(const std::string& key);

    // The hero turns from its start towards the goal and runs sideways
    // (the way the turn keeps within the window) until `arrived` holds.
    void runFromTheStartTowards(const Place& goal, const std::function<bool()>& arrived,
                                const std::string& what);
    // The same from a place the hero stands at; the hero runs on for
    // `runOn` once it has arrived.
    void runTowards(const Place& from, const Place& goal, const std::function<bool()>& arrived,
                    const std::string& what, std::chrono::milliseconds runOn = std::chrono::milliseconds(0));

    TempFolder folder_{"wh-play"};
    pid_t display_ = -1;
    pid_t game_ = -1;
    int status_ = 0;
    std::string window_;

private:
    void startDisplay();
    void stopDisplay();
    double sensitivity();
    int pointerX();
    void findTheBeacon();


    // The pointer's column as last moved there, and the hero's turn from
    // its start (radians, positive to the left) that the moves made.
    int pointerX_ = 640;
    double turn_ = 0;
    double sensitivity_ = 0;
    // Whether the last run was to the hero's left (A) or right (D), and
    // where the beacon stands from the hero, in the level's x and z.
    bool runningLeft_ = true;
    double beaconX_ = 0;
    double beaconZ_ = 0;
};

} // namespace Wyrmhollow::Testing
