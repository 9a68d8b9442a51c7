// The built game in a real window, played with xdotool as a person would:
// menu, name, level, pause, restart, quit, and a game played to its end
// screen and started again. Each screen is recognised by the pixels of its
// texts and pictures.
#include "PlatformConfig.h"
#include "tests/platform/TestFiles.h"

#include "tests/support/WindowedOgre.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace Wyrmhollow::Testing;

namespace {

std::string output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

// Repeats the check for up to the given time; waits are not measured.
bool eventually(const std::function<bool()>& check, int seconds = 20)
{
    for (int i = 0; i < seconds * 4; ++i) {
        if (check())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return false;
}

// Waits (without measuring) until the check holds, for at most the given
// time by the clock: for waits longer than the screen checks take.
bool within(const std::function<bool()>& check, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (check())
            return true;
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    return check();
}

// Whether a shipped script defines the global function.
bool shippedScriptsDefine(const std::string& function)
{
    for (const auto& entry : fs::directory_iterator(fs::path(WH_SOURCE_DIR) / "media" / "core"))
        if (entry.path().extension() == ".out" &&
            readFile(entry.path()).find("function " + function + "(") != std::string::npos)
            return true;
    return false;
}

struct Place
{
    double x = 0;
    double z = 0;
};

// Where the shipped level puts the hero's start and the drop points.
void shippedLevelPlaces(Place& hero, std::vector<Place>& dropPoints)
{
    TiXmlDocument level((fs::path(WH_SOURCE_DIR) / "media" / "core" / "suburb.xml").string());
    ASSERT_TRUE(level.LoadFile()) << "cannot read the shipped level";
    std::vector<const TiXmlElement*> open = {level.RootElement()};
    while (!open.empty()) {
        const TiXmlElement* element = open.back();
        open.pop_back();
        for (const TiXmlElement* child = element->FirstChildElement(); child;
             child = child->NextSiblingElement())
            open.push_back(child);
        if (element->ValueStr() != "node")
            continue;
        const TiXmlElement* position = element->FirstChildElement("position");
        const TiXmlElement* data = element->FirstChildElement("userData");
        if (!position || !data)
            continue;
        Place place;
        position->QueryDoubleAttribute("x", &place.x);
        position->QueryDoubleAttribute("z", &place.z);
        for (const TiXmlElement* property = data->FirstChildElement("property"); property;
             property = property->NextSiblingElement("property")) {
            const char* name = property->Attribute("name");
            const char* value = property->Attribute("data");
            if (!name || !value || std::string(name) != "object_type")
                continue;
            if (std::string(value) == "hero")
                hero = place;
            else if (std::string(value) == "droppoint")
                dropPoints.push_back(place);
        }
    }
    ASSERT_FALSE(dropPoints.empty()) << "the shipped level has no drop point";
}

// The lines of a log that report an error.
std::string errorLines(const std::string& log)
{
    std::istringstream lines(log);
    std::string line;
    std::string errors;
    while (std::getline(lines, line))
        if (line.find("ERROR") != std::string::npos)
            errors += line + "\n";
    return errors;
}

class PlayThrough : public ::testing::Test
{
protected:
    // The game gets an X display of its own, so the keys and clicks sent
    // here reach no other program's window.
    void startDisplay()
    {
        // Everything the child needs is made before the fork: the test
        // program may have other threads, and a child that allocates before
        // exec can hang on a lock one of them held.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        const std::string fd = std::to_string(fds[1]);
        display_ = fork();
        if (display_ == 0) {
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                   "-nolisten", "tcp", nullptr);
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        char c;
        while (poll(&ready, 1, 30000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        setenv("DISPLAY", (":" + number).c_str(), 1);
    }

    void SetUp() override
    {
        // The game starts only on a display that takes connections: one
        // that reported itself ready and then refused the game was seen once
        // on a loaded machine; such a display is replaced.
        for (int attempt = 0;; ++attempt) {
            startDisplay();
            ASSERT_FALSE(HasFatalFailure());
            if (Wyrmhollow::Testing::WindowedOgre::displayTakesConnections(10))
                break;
            stopDisplay();
            ASSERT_LT(attempt, 2) << "no display took connections";
        }
        fs::copy_file(fs::path(WH_RUN_DIR) / "Core.dll", folder_ / "Core.dll");
        fs::copy_file(fs::path(WH_RUN_DIR) / "System.dll", folder_ / "System.dll");
        const std::string program = std::string(WH_RUN_DIR) + "/wyrmhollow";
        const std::string folder = folder_.path().string();
        // On its own display the game grabs the pointer as a player's does.
        unsetenv("WH_MOUSE_GRAB");
        game_ = fork();
        if (game_ == 0) {
            if (chdir(folder.c_str()) == 0)
                execl(program.c_str(), "wyrmhollow", nullptr);
            _exit(127);
        }
        ASSERT_TRUE(eventually([this] {
            window_ = output("timeout 10 xdotool search --name '^Wyrm Hollow$' 2>/dev/null | head -n 1");
            while (!window_.empty() && window_.back() == '\n')
                window_.pop_back();
            return !window_.empty();
        })) << "the game's window did not appear";
    }
    void TearDown() override
    {
        if (game_ > 0 && waitpid(game_, &status_, WNOHANG) == 0) {
            kill(game_, SIGKILL);
            waitpid(game_, &status_, 0);
        }
        stopDisplay();
    }

    void stopDisplay()
    {
        if (display_ <= 0)
            return;
        kill(display_, SIGTERM);
        if (!eventually([this] { return waitpid(display_, nullptr, WNOHANG) == display_; }, 5)) {
            kill(display_, SIGKILL);
            waitpid(display_, nullptr, 0);
        }
        display_ = -1;
    }

    void xdotool(const std::string& arguments)
    {
        std::system(("timeout 10 xdotool windowfocus --sync " + window_ + " " + arguments +
                     " >/dev/null 2>&1").c_str());
    }
    void key(const std::string& name) { xdotool("key " + name); }
    void click() { xdotool("mousemove --window " + window_ + " 640 360 click 1"); }

    // The colours of a rectangle of the window as 0xRRGGBB, row by row.
    std::vector<unsigned> pixels(int x, int y, int width, int height)
    {
        const std::string shot = (folder_ / "shot.png").string();
        std::system(("timeout 20 import -window " + window_ + " " + shot + " 2>/dev/null").c_str());
        std::istringstream text(output("/usr/bin/convert " + shot + " -crop " +
                                       std::to_string(width) + "x" + std::to_string(height) + "+" +
                                       std::to_string(x) + "+" + std::to_string(y) +
                                       " +repage txt:- 2>/dev/null"));
        std::vector<unsigned> colours;
        std::string line;
        while (std::getline(text, line)) {
            const size_t hash = line.find('#');
            if (line.empty() || line[0] == '#' || hash == std::string::npos)
                continue;
            colours.push_back(std::stoul(line.substr(hash + 1, 6), nullptr, 16));
        }
        return colours;
    }
    // Some pixel of the rectangle is dark red text (0.7, 0, 0) or brighter red.
    bool hasRed(int x, int y, int width, int height)
    {
        for (unsigned c : pixels(x, y, width, height))
            if ((c >> 16) > 0x60 && ((c >> 8) & 0xff) < 0x30 && (c & 0xff) < 0x30)
                return true;
        return false;
    }
    bool allBlack(int x, int y, int width, int height)
    {
        for (unsigned c : pixels(x, y, width, height))
            if (c != 0)
                return false;
        return true;
    }

    // Screens at 1280 x 720 (the default settings).
    bool menuLogoShown() { return hasRed(436, 120, 16, 20); }
    bool nameInputShown() { return hasRed(540, 460, 200, 25); }    // "Enter your name"
    bool loadingPictureShown() { return hasRed(200, 200, 120, 30); } // its big red title
    bool pauseShown() { return hasRed(560, 340, 160, 25); }        // "Game paused"
    bool rankingBoxShown() { return !allBlack(12, 24, 30, 30); }
    // The end screen: its title where the pause text stands, the score
    // line below it and "Press ENTER to continue..." below that.
    bool endTitleShown() { return hasRed(560, 340, 160, 25); }
    bool endScoreShown() { return hasRed(560, 376, 160, 16); }
    bool endContinueShown() { return hasRed(560, 438, 160, 14); }
    bool pauseHelpShown() { return hasRed(440, 676, 400, 16); } // "Press ESC to resume ..."

    // Holds the key for the time, in the game's window.
    void hold(const std::string& name, double seconds)
    {
        xdotool("keydown " + name);
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
        xdotool("keyup " + name);
    }

    bool programLogHas(const std::string& text)
    {
        return readFile(folder_ / "Wyrmhollow.log").find(text) != std::string::npos;
    }

    // The hero runs to the drop point nearest its start, which is one of the
    // two offered first, until the game makes it the beacon. At the start
    // the camera looks along +z from behind the hero: W runs toward +z, A
    // toward +x. The hero runs six units a second: a running speed of five,
    // which its character controller walks 0.02 of in each 1/60 s step.
    void walkToTheFirstBeacon()
    {
        const double HeroSpeed = 6.0;
        Place hero;
        std::vector<Place> dropPoints;
        shippedLevelPlaces(hero, dropPoints);
        ASSERT_FALSE(HasFatalFailure());
        const auto distance = [&hero](const Place& p) { return std::hypot(p.x - hero.x, p.z - hero.z); };
        const Place goal = *std::min_element(dropPoints.begin(), dropPoints.end(),
            [&distance](const Place& a, const Place& b) { return distance(a) < distance(b); });
        const double dx = goal.x - hero.x;
        const double dz = goal.z - hero.z;
        hold(dx > 0 ? "a" : "d", std::fabs(dx) / HeroSpeed);
        ASSERT_TRUE(eventually(
            [&] {
                if (!programLogHas("Changed state to defend beacon"))
                    hold(dz > 0 ? "w" : "s", 0.5);
                return programLogHas("Changed state to defend beacon");
            },
            static_cast<int>(std::fabs(dz) / HeroSpeed + 10)))
            << "the hero came to no beacon";
    }

    // After the key that ends the program: it ends with 0, every object
    // unregistered, and its log reports no error. The program log.
    std::string endedProgramLog(const std::string& key)
    {
        if (!eventually([this] { return waitpid(game_, &status_, WNOHANG) == game_; })) {
            ADD_FAILURE() << key << " did not end the game";
            return "";
        }
        game_ = -1;
        EXPECT_TRUE(WIFEXITED(status_));
        EXPECT_EQ(WEXITSTATUS(status_), 0);
        const std::string programLog = readFile(folder_ / "Wyrmhollow.log");
        EXPECT_EQ(errorLines(programLog), "");
        EXPECT_NE(programLog.find("Animation: 0 objects still registered when destructing."),
                  std::string::npos);
        return programLog;
    }

    // Main menu, a click, the name kept as stored, Return, the loading
    // screen, a key: the level with its HUD.
    void startGameFromMenu()
    {
        ASSERT_TRUE(eventually([this] { return menuLogoShown(); })) << "no main menu";
        click();
        ASSERT_TRUE(eventually([this] { return nameInputShown(); })) << "no name input";
        key("Return");
        ASSERT_TRUE(eventually([this] { return loadingPictureShown(); })) << "no loading screen";
        key("space");
        ASSERT_TRUE(eventually([this] { return !loadingPictureShown() && rankingBoxShown(); }))
            << "the level did not start";
    }

    TempFolder folder_{"wh-play"};
    pid_t display_ = -1;
    pid_t game_ = -1;
    int status_ = 0;
    std::string window_;
};

TEST_F(PlayThrough, MenuNameLevelPauseRestartQuit)
{
    ASSERT_TRUE(eventually([this] { return menuLogoShown(); })) << "no main menu";
    EXPECT_FALSE(nameInputShown());

    click();
    ASSERT_TRUE(eventually([this] { return nameInputShown(); })) << "no name input";
    // The stored name ("Default") is offered for editing.
    key("BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
    xdotool("type --delay 50 Zed");
    key("Return");
    ASSERT_TRUE(eventually([this] { return loadingPictureShown(); })) << "no loading screen";
    EXPECT_TRUE(
        eventually([this] { return fs::exists(folder_ / "settings.xml") &&
                                   readFile(folder_ / "settings.xml").find(">Zed<") != std::string::npos; }));

    key("space");
    ASSERT_TRUE(eventually([this] { return !loadingPictureShown() && rankingBoxShown(); }))
        << "the level did not start";

    key("Escape");
    ASSERT_TRUE(eventually([this] { return pauseShown(); })) << "no pause";
    key("Escape");
    ASSERT_TRUE(eventually([this] { return !pauseShown(); })) << "did not resume";

    key("Escape");
    ASSERT_TRUE(eventually([this] { return pauseShown(); }));
    key("Return");
    ASSERT_TRUE(eventually([this] { return menuLogoShown() && !rankingBoxShown(); }))
        << "the restart did not reach the main menu";

    key("Escape");
    const std::string programLog = endedProgramLog("Escape in the main menu");
    EXPECT_NE(programLog.find("Log created"), std::string::npos);
    EXPECT_NE(programLog.find("LUA: Scripts: game initialised"), std::string::npos);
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
    // The hero finds the beacon and then does nothing; the wave's zombies
    // come for it.
    walkToTheFirstBeacon();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(within([this] { return endContinueShown(); }, std::chrono::minutes(10)))
        << "the hero standing still was not killed";
    EXPECT_TRUE(endTitleShown());
    EXPECT_TRUE(endScoreShown());
    EXPECT_FALSE(pauseHelpShown());
    // The ranking box stays, with the ranking or "No connection".
    EXPECT_TRUE(rankingBoxShown());
    // The death screen cannot be paused.
    key("Escape");
    EXPECT_FALSE(eventually([this] { return pauseHelpShown(); }, 2));
    EXPECT_TRUE(endContinueShown());

    key("Return");
    ASSERT_TRUE(eventually([this] { return menuLogoShown() && !rankingBoxShown(); }))
        << "the end screen's key did not restart the game";
    EXPECT_FALSE(endContinueShown());

    startGameFromMenu();
    ASSERT_FALSE(HasFatalFailure()) << "no second game";
    EXPECT_FALSE(endContinueShown());

    // Q in the pause ends the program.
    key("Escape");
    ASSERT_TRUE(eventually([this] { return pauseShown(); })) << "no pause in the second game";
    key("q");
    endedProgramLog("Q in the pause");
}

} // namespace
