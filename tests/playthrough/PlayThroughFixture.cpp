#include "tests/playthrough/PlayThroughFixture.h"
#include "tests/support/PrivateDisplay.h"

#include "PlatformConfig.h"
#include "tests/support/WindowedOgre.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Wyrmhollow::Testing {

namespace {

// An xdotool or screenshot command that has not returned by then hangs.
const char* const CommandLimit = "timeout 60 ";

} // namespace

std::string commandOutput(const std::string& command)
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

bool waitFor(const std::function<bool()>& check, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (check())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return check();
}

bool shippedScriptsDefine(const std::string& function)
{
    for (const auto& entry : fs::directory_iterator(fs::path(WH_SOURCE_DIR) / "media" / "core"))
        if (entry.path().extension() == ".out" &&
            readFile(entry.path()).find("function " + function + "(") != std::string::npos)
            return true;
    return false;
}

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

Place shippedLevelPlace(const std::string& node)
{
    Place place;
    TiXmlDocument level((fs::path(WH_SOURCE_DIR) / "media" / "core" / "suburb.xml").string());
    EXPECT_TRUE(level.LoadFile()) << "cannot read the shipped level";
    const TiXmlElement* nodes = level.RootElement() ? level.RootElement()->FirstChildElement("nodes") : nullptr;
    for (const TiXmlElement* element = nodes ? nodes->FirstChildElement("node") : nullptr; element;
         element = element->NextSiblingElement("node")) {
        const char* name = element->Attribute("name");
        const TiXmlElement* position = element->FirstChildElement("position");
        if (!name || node != name || !position)
            continue;
        position->QueryDoubleAttribute("x", &place.x);
        position->QueryDoubleAttribute("z", &place.z);
        return place;
    }
    ADD_FAILURE() << "the shipped level has no node \"" << node << "\"";
    return place;
}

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

// The game gets an X display of its own, so the keys and clicks sent here
// reach no other program's window.
void PlayThroughFixture::startDisplay()
{
    display_ = startPrivateDisplay("1280x1024x24", std::chrono::seconds(120));
    ASSERT_GT(display_, 0) << "Xvfb did not start";
}

void PlayThroughFixture::SetUp()
{
    // The game starts only on a display that takes connections: one that
    // reported itself ready and then refused the game was seen once on a
    // loaded machine; such a display is replaced.
    for (int attempt = 0;; ++attempt) {
        startDisplay();
        ASSERT_FALSE(HasFatalFailure());
        if (WindowedOgre::displayTakesConnections(30))
            break;
        stopDisplay();
        ASSERT_LT(attempt, 2) << "no display took connections";
    }
    fs::copy_file(fs::path(WH_RUN_DIR) / "Core.dll", folder_ / "Core.dll");
    fs::copy_file(fs::path(WH_RUN_DIR) / "System.dll", folder_ / "System.dll");
    const std::string program = std::string(WH_RUN_DIR) + "/wyrmhollow";
    // On its own display the game grabs the pointer as a player's does.
    unsetenv("WH_MOUSE_GRAB");
    const std::string folder = folder_.path().string();
    game_ = fork();
    if (game_ == 0) {
        if (chdir(folder.c_str()) == 0)
            execl(program.c_str(), "wyrmhollow", nullptr);
        _exit(127);
    }
    ASSERT_TRUE(waitFor([this] {
        window_ = commandOutput(std::string(CommandLimit) +
                                "xdotool search --name '^Wyrm Hollow$' 2>/dev/null | head -n 1");
        while (!window_.empty() && window_.back() == '\n')
            window_.pop_back();
        return !window_.empty();
    })) << "the game's window did not appear";
}

void PlayThroughFixture::TearDown()
{
    if (game_ > 0 && waitpid(game_, &status_, WNOHANG) == 0) {
        kill(game_, SIGKILL);
        waitpid(game_, &status_, 0);
    }
    stopDisplay();
}

void PlayThroughFixture::stopDisplay()
{
    if (display_ <= 0)
        return;
    kill(display_, SIGTERM);
    if (!waitFor([this] { return waitpid(display_, nullptr, WNOHANG) == display_; },
                 std::chrono::seconds(30))) {
        kill(display_, SIGKILL);
        waitpid(display_, nullptr, 0);
    }
    display_ = -1;
}

void PlayThroughFixture::xdotool(const std::string& arguments)
{
    std::system((std::string(CommandLimit) + "xdotool windowfocus --sync " + window_ + " " +
                 arguments + " >/dev/null 2>&1")
                    .c_str());
}

void PlayThroughFixture::key(const std::string& name)
{
    xdotool("key " + name);
}

void PlayThroughFixture::keyDown(const std::string& name)
{
    xdotool("keydown " + name);
}

void PlayThroughFixture::keyUp(const std::string& name)
{
    xdotool("keyup " + name);
}

void PlayThroughFixture::click()
{
    movePointer(640, 360);
    xdotool("click 1");
}

void PlayThroughFixture::movePointer(int x, int y)
{
    xdotool("mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y));
}

void PlayThroughFixture::saveScreenshot(const std::string& name)
{
    const std::string file = std::string(WH_RUN_DIR) + "/../tests/" + name;
    std::system((std::string(CommandLimit) + "import -window " + window_ + " " + file + " 2>/dev/null").c_str());
}

std::vector<unsigned> PlayThroughFixture::pixels(int x, int y, int width, int height)
{
    const std::string shot = (folder_ / "shot.png").string();
    std::system((std::string(CommandLimit) + "import -window " + window_ + " " + shot +
                 " 2>/dev/null")
                    .c_str());
    std::istringstream text(commandOutput(
        "/usr/bin/convert " + shot + " -crop " + std::to_string(width) + "x" +
        std::to_string(height) + "+" + std::to_string(x) + "+" + std::to_string(y) +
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

bool PlayThroughFixture::hasRed(int x, int y, int width, int height)
{
    for (unsigned c : pixels(x, y, width, height))
        if ((c >> 16) > 0x60 && ((c >> 8) & 0xff) < 0x30 && (c & 0xff) < 0x30)
            return true;
    return false;
}

bool PlayThroughFixture::allBlack(int x, int y, int width, int height)
{
    for (unsigned c : pixels(x, y, width, height))
        if (c != 0)
            return false;
    return true;
}

std::string PlayThroughFixture::programLog()
{
    return readFile(folder_ / "Wyrmhollow.log");
}

bool PlayThroughFixture::programLogHas(const std::string& text)
{
    return programLog().find(text) != std::string::npos;
}

std::string PlayThroughFixture::setting(const std::string& name)
{
    TiXmlDocument settings((folder_ / "settings.xml").string());
    if (!settings.LoadFile() || !settings.RootElement())
        return "";
    for (const TiXmlElement* element = settings.RootElement()->FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        const char* named = element->Attribute("name");
        if ((named && name == named) || element->ValueStr() == name)
            return element->GetText() ? element->GetText() : "";
    }
    return "";
}

void PlayThroughFixture::startGameFromMenu()
{
    ASSERT_TRUE(waitFor([this] { return menuLogoShown(); })) << "no main menu";
    click();
    ASSERT_TRUE(waitFor([this] { return nameInputShown(); })) << "no name input";
    key("Return");
    ASSERT_TRUE(waitFor([this] { return loadingPictureShown(); })) << "no loading screen";
    startTheLevel();
}

// Any key starts a loaded level, but a key that comes while the level is
// still loading is not kept for the ready screen: the key is given again
// until the game runs, however long the load takes.
void PlayThroughFixture::startTheLevel()
{
    ASSERT_TRUE(waitFor([this] {
        if (!loadingPictureShown() && rankingBoxShown())
            return true;
        key("space");
        return false;
    }, std::chrono::minutes(5))) << "the level did not start";
}

// At the start the camera looks along +z from behind the hero: A runs toward
// +x, D toward -x. Moving the pointer p pixels to the right turns the hero,
// and with it its camera and the directions of the keys, by -0.002 p
// radians times the mouse sensitivity about the vertical: A then runs along
// (cos t, -sin t) in (x, z) and D along (-cos t, sin t), t being the turn.
// The hero is turned once so that the key runs it straight through the drop
// point; it then runs until the game logs that it came near enough, however
// fast or slow the game runs.
void PlayThroughFixture::walkToTheFirstBeacon()
{
    Place hero;
    std::vector<Place> dropPoints;
    shippedLevelPlaces(hero, dropPoints);
    ASSERT_FALSE(HasFatalFailure());
    const auto distance = [&hero](const Place& p) { return std::hypot(p.x - hero.x, p.z - hero.z); };
    const Place goal = *std::min_element(dropPoints.begin(), dropPoints.end(),
        [&distance](const Place& a, const Place& b) { return distance(a) < distance(b); });
    runFromTheStartTowards(
        goal, [this] { return programLogHas("Changed state to defend beacon"); }, "the hero came to no beacon");
}

void PlayThroughFixture::throwTheGrenadeNearTheStart()
{
    // The program log names what was picked up on the lines after "Item, Pickup".
    const auto tookTheGrenade = [this] {
        const std::string log = programLog();
        for (size_t at = log.find("Item, Pickup"); at != std::string::npos; at = log.find("Item, Pickup", at + 1)) {
            // "Item, Pickup", the item's object, its name: three lines.
            size_t end = at;
            for (int line = 0; line < 3 && end != std::string::npos; ++line)
                end = log.find('\n', end + 1);
            if (end != std::string::npos && log.substr(at, end - at).find("LUA: Grenade") != std::string::npos)
                return true;
        }
        return false;
    };
    runFromTheStartTowards(shippedLevelPlace("Grenade near the start"), tookTheGrenade,
                           "the hero did not take the grenade near the start");
    ASSERT_FALSE(HasFatalFailure());
    key("9");
    click(); // the pointer back in the middle: the hero faces down the road again
    const bool blast = waitFor([this] { return programLogHas("LUA: Explosion,"); }, std::chrono::minutes(2));
    saveScreenshot("playthrough-blast.png");
    ASSERT_TRUE(blast) << "the thrown grenade did not explode";
}

void PlayThroughFixture::runFromTheStartTowards(const Place& goal, const std::function<bool()>& arrived,
                                                const std::string& what)
{
    Place hero;
    std::vector<Place> dropPoints;
    shippedLevelPlaces(hero, dropPoints);
    ASSERT_FALSE(HasFatalFailure());
    const double dx = goal.x - hero.x;
    const double dz = goal.z - hero.z;
    const bool towardPlusX = dx >= 0;
    const double turn = towardPlusX ? std::atan2(-dz, dx) : std::atan2(dz, -dx);
    double sensitivity = 1.0;
    const std::string stored = setting("MouseSensitivity");
    if (!stored.empty())
        sensitivity = std::stod(stored);
    ASSERT_GT(sensitivity, 0.0);
    const int pixels = static_cast<int>(std::lround(-turn / (0.002 * sensitivity)));
    ASSERT_LT(std::abs(pixels), 600) << "the turn would leave the window";
    movePointer(640 + pixels, 360);

    const std::string run = towardPlusX ? "a" : "d";
    keyDown(run);
    const bool reached = waitFor(arrived, std::chrono::minutes(5));
    keyUp(run);
    ASSERT_TRUE(reached) << what;
}

std::string PlayThroughFixture::endedProgramLog(const std::string& key)
{
    if (!waitFor([this] { return waitpid(game_, &status_, WNOHANG) == game_; })) {
        ADD_FAILURE() << key << " did not end the game";
        return "";
    }
    game_ = -1;
    EXPECT_TRUE(WIFEXITED(status_));
    EXPECT_EQ(WEXITSTATUS(status_), 0);
    const std::string log = programLog();
    EXPECT_EQ(errorLines(log), "");
    EXPECT_NE(log.find("Animation: 0 objects still registered when destructing."),
              std::string::npos);
    return log;
}

} // namespace Wyrmhollow::Testing
