#include "tests/playthrough/PlayThroughFixture.h"
#include "tests/playthrough/ScreenBlobs.h"
#include "tests/playthrough/ThirdPersonView.h"
#include "tests/playthrough/WindowPicture.h"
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

Place nearestOf(const std::vector<Place>& places, const Place& from)
{
    const auto distance = [&from](const Place& p) { return std::hypot(p.x - from.x, p.z - from.z); };
    return *std::min_element(places.begin(), places.end(),
                             [&distance](const Place& a, const Place& b) { return distance(a) < distance(b); });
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
    // A failed game's log is kept beside its pictures.
    if (HasFailure() && fs::exists(folder_ / "Wyrmhollow.log")) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::error_code ignored;
        fs::copy_file(folder_ / "Wyrmhollow.log",
                      fs::path(WH_RUN_DIR) / ".." / "tests" / (std::string("playthrough-") + test->name() + ".log"),
                      fs::copy_options::overwrite_existing, ignored);
    }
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
    turn_ -= (x - pointerX_) * 0.002 * sensitivity();
    pointerX_ = x;
    movePointerIn(window_, x, y);
}

double PlayThroughFixture::sensitivity()
{
    if (sensitivity_ <= 0) {
        const std::string stored = setting("MouseSensitivity");
        sensitivity_ = stored.empty() ? 1.0 : std::stod(stored);
        EXPECT_GT(sensitivity_, 0.0);
        if (sensitivity_ <= 0)
            sensitivity_ = 1.0;
    }
    return sensitivity_;
}

int PlayThroughFixture::pointerX()
{
    return pointerColumn(window_);
}

// The game turns the hero by the pointer's movement. A pointer that comes
// within 5 pixels of the window's side is put back in the middle by the
// game (its motion up to there counts), so that a turn never ends: a turn
// that would take the pointer out goes to the side, waits until the game has
// put it back, and goes on from the middle.
void PlayThroughFixture::turnBy(double radians)
{
    int pixels = static_cast<int>(std::lround(-radians / (0.002 * sensitivity())));
    while (pixels != 0) {
        const int target = pointerX_ + pixels;
        if (target >= 10 && target <= 1270) {
            movePointer(target, 360);
            return;
        }
        const int side = pixels < 0 ? 2 : 1277;
        pixels -= side - pointerX_;
        movePointer(side, 360);
        // The game does so in its next frame.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (pointerX() != 640) {
            ASSERT_LT(std::chrono::steady_clock::now(), end)
                << "the game did not put the pointer back in the middle of the window";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pointerX_ = 640;
    }
}

void PlayThroughFixture::turnTo(double facing)
{
    turnBy(std::remainder(facing - turn_, 2 * M_PI));
}

void PlayThroughFixture::saveScreenshot(const std::string& name)
{
    const std::string file = std::string(WH_RUN_DIR) + "/../tests/" + name;
    std::system((std::string(CommandLimit) + "import -window " + window_ + " " + file + " 2>/dev/null").c_str());
}

std::vector<unsigned> PlayThroughFixture::pixels(int x, int y, int width, int height)
{
    return WindowPicture::of(window_, x, y, width, height).colours();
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

int PlayThroughFixture::programLogCount(const std::string& text)
{
    const std::string log = programLog();
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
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
    // A new hero faces along +z, wherever the pointer went in the menus.
    turn_ = 0;
}

// The hero runs from its start straight towards the drop point nearest to
// it until the game makes that drop point the beacon.
void PlayThroughFixture::walkToTheFirstBeacon()
{
    Place hero;
    std::vector<Place> dropPoints;
    shippedLevelPlaces(hero, dropPoints);
    ASSERT_FALSE(HasFatalFailure());
    runTowards(hero, nearestOf(dropPoints, hero), [this] { return programLogHas("Changed state to defend beacon"); },
               "the hero came to no beacon");
}

namespace {

// Whether the program log holds an interaction of that kind whose target's
// name follows on the lines after it: the kind, the target's object, its name.
bool interactionWith(const std::string& log, const std::string& kind, const std::string& name)
{
    for (size_t at = log.find(kind); at != std::string::npos; at = log.find(kind, at + 1)) {
        size_t end = at;
        for (int line = 0; line < 3 && end != std::string::npos; ++line)
            end = log.find('\n', end + 1);
        if (end != std::string::npos && log.substr(at, end - at + 1).find("LUA: " + name + "\n") != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

bool PlayThroughFixture::tookItem(const std::string& name)
{
    return interactionWith(programLog(), "Item, Pickup", name);
}

// Ammunition is added to the hero's supply as it comes within the hero's
// reach, without a pickup of its own.
bool PlayThroughFixture::tookAmmunition(const std::string& name)
{
    return interactionWith(programLog(), "Item, ObjectEnteredQueryRadius", name);
}

void PlayThroughFixture::throwTheGrenadeNearTheStart()
{
    const auto tookTheGrenade = [this] { return tookItem("Grenade"); };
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
    runTowards(hero, goal, arrived, what);
}

// At the start the camera looks along +z from behind the hero: A runs toward
// +x, D toward -x. Moving the pointer p pixels to the right turns the hero,
// and with it its camera and the directions of the keys, by -0.002 p
// radians times the mouse sensitivity about the vertical: A then runs along
// (cos t, -sin t) in (x, z) and D along (-cos t, sin t), t being the turn.
// The hero is turned so that the key runs it straight through the goal; it
// then runs until `arrived` holds, however fast or slow the game runs.
void PlayThroughFixture::runTowards(const Place& from, const Place& goal, const std::function<bool()>& arrived,
                                    const std::string& what, std::chrono::milliseconds runOn)
{
    const double dx = goal.x - from.x;
    const double dz = goal.z - from.z;
    const bool towardPlusX = dx >= 0;
    turnTo(towardPlusX ? std::atan2(-dz, dx) : std::atan2(dz, -dx));
    ASSERT_FALSE(HasFatalFailure());
    const std::string run = towardPlusX ? "a" : "d";
    runningLeft_ = towardPlusX;
    keyDown(run);
    const bool reached = waitFor(arrived, std::chrono::minutes(5));
    if (reached)
        std::this_thread::sleep_for(runOn);
    keyUp(run);
    ASSERT_TRUE(reached) << what;
}

namespace {

// Where a place beside the hero lies from the hero, in the level's x and z,
// for a hero facing along (sin t, cos t); and back.
void levelOffset(const Beside& place, double facing, double& dx, double& dz)
{
    dx = place.ahead * std::sin(facing) + place.left * std::cos(facing);
    dz = place.ahead * std::cos(facing) - place.left * std::sin(facing);
}

Beside besideHero(double dx, double dz, double facing)
{
    return {dx * std::sin(facing) + dz * std::cos(facing), dx * std::cos(facing) - dz * std::sin(facing)};
}

// Where the hero's own health text stands: over the hero, in the middle of
// the window.
Blob heroHealthText()
{
    Blob text;
    text.left = 612;
    text.right = 678;
    text.top = 339;
    text.bottom = 366;
    return text;
}

// A person looks again a moment after turning: the game has drawn the turn by then.
void lookAgain()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

} // namespace

namespace {

// The red flash of a blow the hero takes tints the whole window for a
// moment: most of the ground below the hero turns red.
bool hitFlashIn(const WindowPicture& picture, int top)
{
    if (picture.empty())
        return false;
    size_t red = 0, all = 0;
    for (int y = top; y < std::min(picture.height(), top + 60); ++y)
        for (int x = 200; x < std::min(picture.width(), 1080); ++x) {
            const unsigned c = picture.colour(x, y), r = c >> 16, g = (c >> 8) & 0xff, b = c & 0xff;
            red += r > 80 && r * 10 > g * 18 && r * 10 > b * 18;
            ++all;
        }
    return all > 0 && red * 10 > all * 6;
}

} // namespace

bool PlayThroughFixture::hitFlashShown()
{
    return hitFlashIn(WindowPicture::of(window_, 0, 520, 1280, 60), 0);
}

// An end screen hides the HUD; its red texts are not blood on the ground
// under the hero nor the flash of a blow.
bool PlayThroughFixture::gameEndShown()
{
    if (!endContinueShown() || !endScoreShown() || hitFlashShown())
        return false;
    const std::vector<unsigned> ammunitionLine = pixels(30, 690, 520, 16);
    return std::none_of(ammunitionLine.begin(), ammunitionLine.end(), [](unsigned c) {
        return (c >> 16) > 150 && ((c >> 8) & 0xff) > 150 && (c & 0xff) > 150;
    });
}

// The first wave's zombies come from the east (+x) and the south-east. The
// hero runs from where it stands towards a place 5 m east and 4 m south (+z)
// of the beacon nearest to it, passing the beacon at more than 1.5 m: the
// game makes it the beacon 8 m before it, and the hero runs on as long as
// the rest of the way takes at its running speed. There it faces the
// zombies' way and stands between them and the beacon.
void PlayThroughFixture::standPastTheFirstBeacon(const Place& hero)
{
    Place start;
    std::vector<Place> dropPoints;
    shippedLevelPlaces(start, dropPoints);
    ASSERT_FALSE(HasFatalFailure());
    const Place beacon = nearestOf(dropPoints, hero);
    const Place stand{beacon.x + 5, beacon.z + 4};
    const double wayX = stand.x - hero.x, wayZ = stand.z - hero.z, way = std::hypot(wayX, wayZ);
    const double along = ((beacon.x - hero.x) * wayX + (beacon.z - hero.z) * wayZ) / way;
    const double across = std::abs((beacon.x - hero.x) * wayZ - (beacon.z - hero.z) * wayX) / way;
    ASSERT_GT(across, 1.5) << "the way would run into the beacon";
    const double selectedAt = along - std::sqrt(std::max(0.0, 64 - across * across));
    const double heroSpeed = 5.0;
    runTowards(hero, stand, [this] { return programLogHas("Changed state to defend beacon"); },
               "the hero came to no beacon", std::chrono::milliseconds(std::lround((way - selectedAt) / heroSpeed * 1000)));
    ASSERT_FALSE(HasFatalFailure());
    beaconX_ = beacon.x - stand.x;
    beaconZ_ = beacon.z - stand.z;
    findTheBeacon();
    ASSERT_FALSE(HasFatalFailure());
    turnTo(M_PI / 4);
}

// The hero stops where it stops: it looks back at the beacon, whose health
// text is the only one near it while the wave's zombies are still far, and
// learns where the beacon stands from it.
void PlayThroughFixture::findTheBeacon()
{
    turnTo(std::atan2(beaconX_, beaconZ_));
    ASSERT_FALSE(HasFatalFailure());
    const ThirdPersonView view(1280, 720);
    Beside found;
    ASSERT_TRUE(waitFor([&] {
        lookAgain();
        bool any = false;
        for (const Blob& text : findHealthTexts(WindowPicture::of(window_), heroHealthText())) {
            Beside place;
            if (text.width() > 70 || std::abs(text.centreX() - 640) > 200 ||
                !view.placeOf(text.centreX() - 5, text.centreY(), ThirdPersonView::BeaconLabelHeight, place) ||
                place.ahead < 1 || place.ahead > 15)
                continue;
            if (!any || std::abs(place.left) < std::abs(found.left))
                found = place;
            any = true;
        }
        return any;
    }, std::chrono::seconds(30))) << "the beacon's health text was not seen";
    levelOffset(found, turn_, beaconX_, beaconZ_);
}

// The hero fights as a person would with what the screen shows: the
// floating health texts tell where the zombies are. It shoots while one
// stands in its line of fire, turns to the most pressing one otherwise, and
// looks round when it sees none, until the game logs that the wave is
// cleared; the red flash of a blow it takes blinds it for a moment.
void PlayThroughFixture::fightTheWave()
{
    const ThirdPersonView view(1280, 720);
    key("2");
    bool shotgunInHand = false;
    int shots = 0, shotgunShots = 0;
    auto lastShot = std::chrono::steady_clock::now();
    auto lastLookForDeath = lastShot;
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    while (!programLogHas("Changed state to collect drop")) {
        const auto now = std::chrono::steady_clock::now();
        ASSERT_LT(now, end) << "the wave was not cleared in 10 minutes";
        if (now - lastLookForDeath > std::chrono::seconds(2)) {
            lastLookForDeath = now;
            if (gameEndShown()) {
                saveScreenshot("playthrough-wave-lost.png");
                FAIL() << "the game ended in the wave after " << shots << " shots of the pistol and "
                       << shotgunShots << " of the shotgun";
            }
        }
        const WindowPicture picture = WindowPicture::of(window_);
        if (picture.empty() || hitFlashIn(picture, 520)) {
            lookAgain();
            continue;
        }
        // The beacon's own text stands over the beacon (a text's middle is
        // 5 pixels right of its owner's).
        double beaconX = -1, beaconY = -1;
        view.screenOf(besideHero(beaconX_, beaconZ_, turn_), ThirdPersonView::BeaconLabelHeight, beaconX, beaconY);
        beaconX += 5;
        struct Zombie
        {
            double angle;
            double distance;
        };
        std::vector<Zombie> zombies;
        // A zombie's text drawn over the hero's own is seen by what shows
        // beside it.
        for (const Blob& text : findHealthTexts(picture, heroHealthText())) {
            const bool single = text.width() <= 70 && text.height() <= 26;
            const bool beaconOwn =
                single && std::abs(text.centreX() - beaconX) < 40 && std::abs(text.centreY() - beaconY) < 20;
            // The game's own panels: the ranking box, the clock, the weapon bar.
            const bool panel = (text.right < 230 && text.top < 250) || text.top > 600 ||
                               (text.left > 1060 && text.bottom < 60);
            if (beaconOwn || panel)
                continue;
            Beside place;
            // The text's middle stands 5 pixels right of its character's.
            if (!view.placeOf(text.centreX() - 5, text.centreY(), ThirdPersonView::LabelHeight, place))
                continue;
            const double distance = std::hypot(place.ahead, place.left);
            if (distance <= 30)
                zombies.push_back({std::atan2(place.left, place.ahead), distance});
        }
        // The shotgun (its six shells and the sixteen taken) for zombies
        // within 10 m, then the pistol for those within 15 m. A zombie is
        // about 0.6 m wide: the pistol's line of fire passes within a third
        // of that; the shotgun's pellets spread over 0.12 radians to either
        // side.
        const bool shotgun = shotgunShots < 22;
        const double range = shotgun ? 10 : 15;
        const auto inLine = [shotgun, range](const Zombie& z) {
            return z.distance <= range &&
                   std::abs(z.angle) <= std::max(std::atan2(shotgun ? 0.3 : 0.2, z.distance), shotgun ? 0.06 : 0.01);
        };
        if (!std::any_of(zombies.begin(), zombies.end(), inLine)) {
            if (zombies.empty()) {
                // Looking round.
                turnBy(0.8);
                ASSERT_FALSE(HasFatalFailure());
                lookAgain();
                continue;
            }
            // Those within reach of the hero (clawing at it) first, then the
            // quickest to face, the nearer counting more.
            const auto urgency = [](const Zombie& z) {
                return std::abs(z.angle) + 0.08 * z.distance - (z.distance < 3 ? 4 : 0);
            };
            const Zombie& next = *std::min_element(zombies.begin(), zombies.end(),
                [&urgency](const Zombie& a, const Zombie& b) { return urgency(a) < urgency(b); });
            // One still out of range that the hero already faces is awaited.
            if (std::abs(next.angle) > 0.02 || next.distance <= range) {
                turnBy(next.angle);
                ASSERT_FALSE(HasFatalFailure());
            }
            lookAgain();
            continue;
        }
        if (shotgun != shotgunInHand) {
            key(shotgun ? "3" : "2");
            shotgunInHand = shotgun;
        }
        if (now - lastShot >= std::chrono::milliseconds(shotgun ? 850 : 270)) {
            // Held long enough for a busy game's frame to see it, too short
            // for a second shot.
            xdotool("mousedown 1 sleep 0.15 mouseup 1");
            lastShot = now;
            ++(shotgun ? shotgunShots : shots);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
}

// The orange package is looked for as a player looks for it: the hero turns
// until it is on the screen, then runs to it keeping it straight ahead, and
// looks round again when it has lost it, until the game hands out its
// contents and offers the next drop points.
void PlayThroughFixture::collectThePackage()
{
    const ThirdPersonView view(1280, 720);
    const auto offers = [this] { return programLogCount("Changed state to find beacon"); };
    const int offered = offers();
    const auto isOrange = [](unsigned c) {
        const int r = int(c >> 16), g = int((c >> 8) & 0xff), b = int(c & 0xff);
        return r >= 80 && g * 100 >= r * 35 && g * 100 <= r * 65 && b * 100 <= r * 25;
    };
    // The package on the screen: an orange patch on the ground, not what the
    // hero carries, nor the HUD's icons, nor a sky at sunset.
    const auto package = [&](Beside& place) {
        bool found = false;
        for (const Blob& blob : findBlobs(WindowPicture::of(window_), isOrange, 4)) {
            const bool hero = blob.right > 590 && blob.left < 690 && blob.bottom > 330 && blob.top < 480;
            const bool panel = (blob.right < 230 && blob.top < 250) || blob.top > 600 || blob.left < 40 ||
                               blob.right > 1240 || blob.top < 40;
            Beside at;
            if (blob.pixels < 40 || blob.width() > 300 || blob.height() > 200 || hero || panel ||
                !view.placeOf(blob.centreX(), blob.bottom, 0.0, at))
                continue;
            if (!found || std::hypot(at.ahead, at.left) < std::hypot(place.ahead, place.left))
                place = at;
            found = true;
        }
        return found;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    bool running = false;
    auto lastSeen = std::chrono::steady_clock::now();
    while (offers() == offered) {
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "the hero did not take the package";
        Beside place;
        if (package(place)) {
            lastSeen = std::chrono::steady_clock::now();
            const double angle = std::atan2(place.left, place.ahead);
            if (std::abs(angle) > 0.05)
                turnBy(angle);
            ASSERT_FALSE(HasFatalFailure());
            if (!running)
                keyDown("w");
            running = true;
        } else if (!running || std::chrono::steady_clock::now() - lastSeen > std::chrono::milliseconds(1500)) {
            // Lost, or not dropped yet: the hero stops and looks round.
            if (running)
                keyUp("w");
            running = false;
            turnBy(0.8);
            ASSERT_FALSE(HasFatalFailure());
        }
        lookAgain();
    }
    if (running)
        keyUp("w");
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
