#include "PlatformConfig.h"
#include "core/Constants.h"
#include "core/Md5Digest.h"
#include "core/SettingsStore.h"
#include "game/OgreApplication.h"
#include "game/GameLoop.h"
#include "game/Startup.h"
#include "platform/WindowEvents.h"
#include "tests/platform/TestFiles.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/WindowedOgre.h"

#include <Ogre.h>
#include <OgreCodec.h>
#include <OgreWindowEventUtilities.h>
#include <OgrePlugin.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <X11/Xlib.h>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;
namespace fs = std::filesystem;

namespace {

const fs::path RunDir = WH_RUN_DIR;

bool hasLine(const std::string& text, const std::string& piece)
{
    return text.find(piece) != std::string::npos;
}

// An X server of the test's own (Xvfb with the screen given), DISPLAY naming
// it while it lives. Two servers started at once by `xvfb-run -a` may pick
// the same display number, and the game then cannot open its display; and
// a server that reported itself ready and then refused connections was seen
// on a loaded machine: such a server is replaced.
class OwnDisplay
{
public:
    explicit OwnDisplay(const std::string& screen)
    {
        if (const char* display = std::getenv("DISPLAY"))
            previous_ = display;
        for (int attempt = 0; attempt < 3 && !ready_; ++attempt) {
            stop();
            server_ = startPrivateDisplay(screen, std::chrono::seconds(120));
            ready_ = server_ > 0 && WindowedOgre::displayTakesConnections(30);
        }
    }
    ~OwnDisplay()
    {
        stop();
        if (previous_)
            setenv("DISPLAY", previous_->c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

    bool ready() const { return ready_; }

private:
    void stop()
    {
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
        server_ = -1;
    }

    std::optional<std::string> previous_;
    pid_t server_ = -1;
    bool ready_ = false;
};

// A working folder for the game: "game" with the given archives, beside it
// "out" for what the game prints.
struct GameFolder
{
    TempFolder root{"wh-startup"};
    fs::path game = root / "game";
    fs::path out = root / "out";

    GameFolder()
    {
        fs::create_directory(game);
        fs::create_directory(out);
    }

    void copyArchive(const std::string& name) const
    {
        fs::copy_file(RunDir / name, game / name);
    }

    // Runs the built game in the folder; returns its exit code (-1 when it
    // did not exit by itself, for example on an abort).
    int run(const std::string& environment = "") const
    {
        const std::string command = "cd '" + game.string() + "' && " + environment + " '" +
                                    (RunDir / "wyrmhollow").string() + "' > '" +
                                    (out / "stdout").string() + "' 2> '" +
                                    (out / "stderr").string() + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Runs the built game in the folder on a display of its own, where a
    // player presses Escape in the main menu once the window is there;
    // returns its exit code.
    int runAndQuitFromTheMenu(const std::string& screen = "1280x1024x24") const
    {
        const std::string play =
            "'" + (RunDir / "wyrmhollow").string() + "' > '" + (out / "stdout").string() +
            "' 2> '" + (out / "stderr").string() + "' & game=$!; "
            // Bounded by the clock, not by a count of tries: a slow machine
            // (a sanitizer build, every core busy) makes the test slower only.
            "end=$((SECONDS + 180)); w=; "
            "while [ $SECONDS -lt $end ]; do "
            "w=$(xdotool search --name \"^Wyrm Hollow$\" 2>/dev/null | head -n 1); "
            "[ -n \"$w\" ] && break; sleep 0.2; done; "
            "if [ -z \"$w\" ]; then kill -9 $game; wait $game; exit 124; fi; sleep 1; "
            // Escape again while the game runs: a press made before the
            // menu listens, or lost to another window, must not leave the
            // game running for ever.
            // The window is looked up again each time: a start that makes
            // its window anew (a screen size that falls back) has another.
            "end=$((SECONDS + 180)); "
            "while [ $SECONDS -lt $end ] && kill -0 $game 2>/dev/null; do "
            "w=$(xdotool search --name \"^Wyrm Hollow$\" 2>/dev/null | tail -n 1); "
            "[ -n \"$w\" ] && timeout 10 xdotool windowfocus --sync $w key Escape; "
            "next=$((SECONDS + 2)); "
            "while [ $SECONDS -lt $next ] && kill -0 $game 2>/dev/null; do sleep 0.2; done; "
            "done; "
            "kill -0 $game 2>/dev/null && kill -9 $game; wait $game";
        const OwnDisplay display(screen);
        if (!display.ready()) {
            ADD_FAILURE() << "no display took connections";
            return -1;
        }
        const std::string command = "cd '" + game.string() + "' && bash -c '" + escapeQuotes(play) + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static std::string escapeQuotes(const std::string& text)
    {
        std::string escaped;
        for (char c : text)
            escaped += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return escaped;
    }

    std::string stderrText() const { return readFile(out / "stderr"); }
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(game))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

const char* const CorruptedMessage =
    "Corrupted file: Media file has been corrupted! Please re-install Wyrm Hollow and try again.\n";

} // namespace

TEST(Startup, MissingMediaArchiveEndsBeforeAnythingIsWritten)
{
    GameFolder folder;
    folder.copyArchive("System.dll");
    EXPECT_EQ(folder.run(), 1);
    EXPECT_EQ(folder.stderrText(), CorruptedMessage);
    EXPECT_EQ(readFile(folder.out / "stdout"), "");
    EXPECT_EQ(folder.files(), std::vector<std::string>{"System.dll"});
}

TEST(Startup, AlteredMediaArchiveEndsBeforeAnythingIsWritten)
{
    GameFolder folder;
    folder.copyArchive("Core.dll");
    folder.copyArchive("System.dll");
    {
        std::fstream archive(folder.game / "Core.dll", std::ios::in | std::ios::out | std::ios::binary);
        archive.seekg(100);
        const char byte = static_cast<char>(archive.get());
        archive.seekp(100);
        archive.put(static_cast<char>(byte ^ 1));
    }
    EXPECT_EQ(folder.run(), 1);
    EXPECT_EQ(folder.stderrText(), CorruptedMessage);
    EXPECT_EQ(folder.files(), (std::vector<std::string>{"Core.dll", "System.dll"}));
}

// The sound archive takes no part in the check: without it start-up gets
// past the check and the settings, and only Ogre fails to open it.
TEST(Startup, SoundArchiveTakesNoPartInTheMediaCheck)
{
    GameFolder folder;
    folder.copyArchive("Core.dll");
    EXPECT_NE(folder.run(), 0);
    EXPECT_FALSE(hasLine(folder.stderrText(), "Corrupted file")) << folder.stderrText();
    EXPECT_EQ(folder.files(), (std::vector<std::string>{"Core.dll", "Ogre.log", "settings.xml"}));
    EXPECT_TRUE(hasLine(folder.stderrText(), "System.dll")) << folder.stderrText();
}

// Mended: an Ogre error while starting ended in terminate and an abort. Each
// case: how the start is spoiled; a piece of Ogre's description.
struct OgreFailureCase
{
    const char* name;
    enum { Missing, Damaged, Intact } soundArchive;
    const char* environment;
    const char* description;
};

class StartupOgreFailure : public ::testing::TestWithParam<OgreFailureCase>
{
};

TEST_P(StartupOgreFailure, ShowsTheErrorBoxExitsWithOneAndKeepsTheLogs)
{
    const OgreFailureCase& c = GetParam();
    GameFolder folder;
    folder.copyArchive("Core.dll");
    if (c.soundArchive == OgreFailureCase::Intact)
        folder.copyArchive("System.dll");
    if (c.soundArchive == OgreFailureCase::Damaged)
        writeFile(folder.game / "System.dll", "PK\x03\x04 this is no zip archive");
    // The game opens the shared display once: give a busy one time first,
    // or the case fails for the display instead of its own reason.
    if (std::string(c.environment).empty())
        WindowedOgre::displayTakesConnections(20);
    EXPECT_EQ(folder.run(c.environment), 1) << folder.stderrText();
    const std::string error = folder.stderrText();
    EXPECT_EQ(error.rfind("An exception has occurred!: ", 0), 0u) << error;
    EXPECT_TRUE(hasLine(error, c.description)) << error;
    EXPECT_EQ(error.find('\n'), error.size() - 1) << "one line: " << error;
    const std::string ogreLog = readFile(folder.game / "Ogre.log");
    EXPECT_TRUE(hasLine(ogreLog, "OgreApplication::init begin")) << ogreLog;
    EXPECT_TRUE(hasLine(ogreLog, c.description)) << ogreLog;
    EXPECT_TRUE(hasLine(readFile(folder.game / "settings.xml"), "</Settings>"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupOgreFailure,
    ::testing::Values(OgreFailureCase{"NoSoundArchive", OgreFailureCase::Missing, "", "System.dll"},
                      OgreFailureCase{"DamagedSoundArchive", OgreFailureCase::Damaged, "", "System.dll"},
                      OgreFailureCase{"NoDisplay", OgreFailureCase::Intact, "env -u DISPLAY", "display"}),
    [](const ::testing::TestParamInfo<OgreFailureCase>& info) { return std::string(info.param.name); });

TEST(Startup, StartsOgreOpensTheWindowAndShutsDown)
{
    GameFolder folder;
    folder.copyArchive("Core.dll");
    folder.copyArchive("System.dll");
    EXPECT_EQ(folder.runAndQuitFromTheMenu(), 0) << folder.stderrText();

    const std::string ogreLog = readFile(folder.game / "Ogre.log");
    for (const char* line :
         {"OgreApplication::init begin", "Plug-in Plugin_CgProgramManager skipped",
          "Plug-in OgreOggSound skipped", "Installing plugin: GL RenderSystem",
          "Installing plugin: Octree Scene Manager", "Installing plugin: ParticleFX",
          "Codec_STBI",
          "Added resource location 'Core.dll' of type 'Zip' to resource group 'Kestrun'",
          "Added resource location 'System.dll' of type 'Zip' to resource group 'KestrunSound'",
          "RenderSystem::_createRenderWindow \"Wyrm Hollow\", 1280x720 windowed",
          "OgreApplication::init end", "*** Stopping GLX Subsystem ***"})
        EXPECT_TRUE(hasLine(ogreLog, line)) << line;
    EXPECT_LT(ogreLog.find("init begin"), ogreLog.find("init end"));
    EXPECT_FALSE(hasLine(ogreLog, "Error")) << ogreLog;

    EXPECT_TRUE(hasLine(readFile(folder.game / "Wyrmhollow.log"), "Log created"));
    const std::string settings = readFile(folder.game / "settings.xml");
    for (const char* name : {"FullScreen", "MouseSensitivity", "MusicVolume", "PlayerName",
                             "ScorePayloadKey", "ScreenHeight", "ScreenWidth", "VSync"})
        EXPECT_TRUE(hasLine(settings, std::string("<Parameter name=\"") + name + "\"")) << name;
    EXPECT_TRUE(hasLine(settings, "</Settings>"));
}

// Mended: a screen size the render system cannot draw frames of passed the
// settings check, the start failed with "Framebuffer incomplete" and every
// later start failed the same way. The size falls back to the default, which
// is written, and the game starts; so does the next start. (The screen holds
// the window: the render system draws nothing wider than 16384 pixels.)
TEST(Startup, AScreenSizeTheWindowCannotBeMadeWithFallsBackToTheDefault)
{
    GameFolder folder;
    folder.copyArchive("Core.dll");
    folder.copyArchive("System.dll");
    writeFile(folder.game / "settings.xml",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n\n<Settings>\n"
              "\t<Parameter name=\"PlayerName\" type=\"string\">Alice</Parameter>\n"
              "\t<Parameter name=\"ScreenHeight\" type=\"int\">1024</Parameter>\n"
              "\t<Parameter name=\"ScreenWidth\" type=\"int\">20000</Parameter>\n"
              "</Settings>");
    EXPECT_EQ(folder.runAndQuitFromTheMenu("20000x1024x24"), 0) << folder.stderrText();

    const std::string ogreLog = readFile(folder.game / "Ogre.log");
    EXPECT_TRUE(hasLine(ogreLog, "RenderSystem::_createRenderWindow \"Wyrm Hollow\", 1280x720 windowed"))
        << ogreLog;
    EXPECT_TRUE(hasLine(ogreLog, "ERROR: The window of 20000 x 1024 cannot be drawn into ("))
        << ogreLog;
    EXPECT_TRUE(hasLine(ogreLog, "the screen size falls back to 1280 x 720")) << ogreLog;
    const std::string settings = readFile(folder.game / "settings.xml");
    EXPECT_TRUE(hasLine(settings, "<Parameter name=\"ScreenWidth\" type=\"int\">1280</Parameter>")) << settings;
    EXPECT_TRUE(hasLine(settings, "<Parameter name=\"ScreenHeight\" type=\"int\">720</Parameter>")) << settings;
    EXPECT_TRUE(hasLine(settings, "<Parameter name=\"PlayerName\" type=\"string\">Alice</Parameter>")) << settings;

    // The next start opens the window at once.
    EXPECT_EQ(folder.runAndQuitFromTheMenu(), 0) << folder.stderrText();
    const std::string nextLog = readFile(folder.game / "Ogre.log");
    EXPECT_FALSE(hasLine(nextLog, "falls back")) << nextLog;
    EXPECT_TRUE(hasLine(nextLog, "RenderSystem::_createRenderWindow \"Wyrm Hollow\", 1280x720 windowed"));
}

// Mended: a settings file of 200,000 nested elements whose start tags hid
// behind a quoted "/>" (or a '>' and "</e>") overflowed the parser's stack at every start
// (exit 139, before any log). It is kept aside, the game reaches the menu on
// the defaults, and a second such file is kept beside the first.
TEST(Startup, ADeeplyNestedSettingsFileIsKeptAsideAndTheMenuIsReached)
{
    GameFolder folder;
    folder.copyArchive("Core.dll");
    folder.copyArchive("System.dll");
    auto deep = [](const std::string& name, const std::string& tag) {
        std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Settings>\n"
                           "\t<Parameter name=\"PlayerName\" type=\"string\">" + name + "</Parameter>\n";
        for (int i = 0; i < 200000; ++i)
            text += tag;
        return text;
    };
    const std::string first = deep("Alice", "<e a=\"/>\">");
    const std::string second = deep("Bob", "<e a='></e>'>");
    const std::string defaultName = "<Parameter name=\"PlayerName\" type=\"string\">Default</Parameter>";

    writeFile(folder.game / "settings.xml", first);
    EXPECT_EQ(folder.runAndQuitFromTheMenu(), 0) << folder.stderrText();
    EXPECT_EQ(readFile(folder.game / "settings.xml.bad"), first);
    EXPECT_TRUE(hasLine(readFile(folder.game / "settings.xml"), defaultName));
    EXPECT_TRUE(hasLine(folder.stderrText(),
                        "ERROR: The settings file settings.xml could not be read (settings.xml, row 4: "
                        "elements nested deeper than 256 levels); it was kept as settings.xml.bad and replaced"))
        << folder.stderrText();
    // The program log, where a player looks, tells it too.
    EXPECT_NE(readFile(folder.game / "Wyrmhollow.log").find("it was kept as settings.xml.bad and replaced"),
              std::string::npos);

    writeFile(folder.game / "settings.xml", second);
    EXPECT_EQ(folder.runAndQuitFromTheMenu(), 0) << folder.stderrText();
    EXPECT_EQ(readFile(folder.game / "settings.xml.bad"), first);
    EXPECT_EQ(readFile(folder.game / "settings.xml.bad.2"), second);
    EXPECT_TRUE(hasLine(readFile(folder.game / "settings.xml"), defaultName));
    EXPECT_TRUE(hasLine(folder.stderrText(), "it was kept as settings.xml.bad.2 and replaced")) << folder.stderrText();
}

// The settings are read before the program log exists: what they put back
// to its default reaches that log all the same, after its first line.
TEST(Startup, SettingsPutBackToTheirDefaultsAreInTheProgramLog)
{
    GameFolder folder;
    folder.copyArchive("Core.dll");
    folder.copyArchive("System.dll");
    writeFile(folder.game / "settings.xml",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Settings>\n"
              "\t<Parameter name=\"MouseSensitivity\" type=\"double\">nan</Parameter>\n"
              "\t<Parameter name=\"MusicVolume\" type=\"int\">99999999999</Parameter>\n"
              "\t<Parameter name=\"ScreenWidth\" type=\"int\">-5</Parameter>\n"
              "</Settings>\n");
    EXPECT_EQ(folder.runAndQuitFromTheMenu(), 0) << folder.stderrText();
    const std::string log = readFile(folder.game / "Wyrmhollow.log");
    const size_t created = log.find("Log created");
    ASSERT_NE(created, std::string::npos) << log;
    for (const char* setting : {"MouseSensitivity", "MusicVolume", "ScreenWidth"}) {
        const size_t line = log.find("WARNING: The setting " + std::string(setting) + " in settings.xml");
        EXPECT_NE(line, std::string::npos) << setting << "\n" << log;
        EXPECT_GT(line, created) << setting;
        EXPECT_NE(log.find("it is put back to its default", line), std::string::npos) << setting;
    }
}

TEST(Startup, OnlyTheUnchangedMediaArchivePassesTheCheck)
{
    const TempFolder folder("wh-startup");
    fs::copy_file(RunDir / "Core.dll", folder / "Core.dll");
    EXPECT_TRUE(checkMediaArchive((folder / "Core.dll").string()));
    EXPECT_EQ(Md5Digest::digestFile((folder / "Core.dll").string()), MediaArchiveDigest);
    // The sound archive takes no part in the check.
    EXPECT_FALSE(checkMediaArchive((RunDir / "System.dll").string()));
    EXPECT_FALSE(checkMediaArchive((folder / "missing.dll").string()));
    std::ofstream(folder / "Core.dll", std::ios::app) << '\0';
    EXPECT_FALSE(checkMediaArchive((folder / "Core.dll").string()));
}

namespace {

// Ogre with the game's archives in a fresh working folder, as start-up brings
// it up.
class OgreApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::copy_file(RunDir / "Core.dll", folder_ / "Core.dll");
        fs::copy_file(RunDir / "System.dll", folder_ / "System.dll");
        fs::current_path(folder_.path());
    }
    void TearDown() override
    {
        application_.shutdown();
        fs::current_path(fs::temp_directory_path());
    }

    std::string option(const std::string& name) const
    {
        const Ogre::ConfigOptionMap& options =
            application_.getRoot()->getRenderSystem()->getConfigOptions();
        auto found = options.find(name);
        return found != options.end() ? found->second.currentValue : "<none>";
    }

    TempFolder folder_{"wh-startup"};
    OgreApplication application_;
};

// Asks the window to close, as a window manager does when the player clicks
// its close button.
void sendCloseRequest(Ogre::RenderWindow* window)
{
    unsigned long xid = 0;
    window->getCustomAttribute("WINDOW", &xid);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xid;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, xid, False, NoEventMask, &event);
    XCloseDisplay(display);
}

} // namespace

TEST_F(OgreApplicationTest, ConfiguresOgreFromTheDefaultSettings)
{
    loadSettings();
    application_.init();

    Ogre::Root* root = application_.getRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getRenderSystem()->getName(), "OpenGL Rendering Subsystem");
    EXPECT_EQ(option("Video Mode"), "1280 x 720 @ 32-bit colour");
    EXPECT_EQ(option("Full Screen"), "No");
    EXPECT_EQ(option("VSync"), "No");

    Ogre::RenderWindow* window = application_.getWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window, root->getAutoCreatedWindow());
    EXPECT_EQ(window->getName(), "Wyrm Hollow");
    EXPECT_EQ(window->getWidth(), 1280u);
    EXPECT_EQ(window->getHeight(), 720u);
    EXPECT_FALSE(window->isFullScreen());

    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const char* group : {"Kestrun", "KestrunSound"}) {
        ASSERT_TRUE(groups.resourceGroupExists(group)) << group;
        EXPECT_TRUE(groups.isResourceGroupInGlobalPool(group)) << group;
        EXPECT_TRUE(groups.isResourceGroupInitialised(group)) << group;
    }
    EXPECT_TRUE(groups.resourceExistsInAnyGroup("LucidaSans.ttf"));
    EXPECT_EQ(groups.findGroupContainingResource("LucidaSans.ttf"), "Kestrun");
    EXPECT_EQ(Ogre::TextureManager::getSingleton().getDefaultNumMipmaps(), 5u);
    std::vector<std::string> plugins;
    for (Ogre::Plugin* plugin : root->getInstalledPlugins())
        plugins.push_back(plugin->getName());
    EXPECT_EQ(plugins, (std::vector<std::string>{"GL RenderSystem", "Octree Scene Manager",
                                                  "ParticleFX"}));
    EXPECT_NE(Ogre::Codec::getCodec("png"), nullptr); // the image codec registers no plug-in object

    application_.shutdown();
    EXPECT_EQ(Ogre::Root::getSingletonPtr(), nullptr);
    EXPECT_EQ(Ogre::LogManager::getSingletonPtr(), nullptr);
    EXPECT_TRUE(hasLine(readFile(folder_ / "Ogre.log"), "OgreApplication::init end"));
}

TEST_F(OgreApplicationTest, TakesTheWindowOptionsFromTheSettings)
{
    std::ofstream("settings.xml")
        << "<Settings><Parameter name=\"ScreenWidth\" type=\"int\">800</Parameter>"
           "<Parameter name=\"ScreenHeight\" type=\"int\">600</Parameter>"
           "<Parameter name=\"VSync\" type=\"bool\">true</Parameter></Settings>";
    loadSettings();
    application_.init();
    EXPECT_EQ(option("Video Mode"), "800 x 600 @ 32-bit colour");
    EXPECT_EQ(option("VSync"), "Yes");
    EXPECT_EQ(option("Full Screen"), "No");
    EXPECT_EQ(application_.getWindow()->getWidth(), 800u);
    EXPECT_EQ(application_.getWindow()->getHeight(), 600u);
}

TEST_F(OgreApplicationTest, ClosingTheWindowEndsTheGameLoop)
{
    loadSettings();
    application_.init();
    {
        GameLoop& loop = GameLoop::getSingleton();
        loop.init();
        sendCloseRequest(application_.getWindow());
        loop.run();
        EXPECT_FALSE(loop.isRunning());
        EXPECT_TRUE(application_.getWindow()->isClosed());
        EXPECT_NE(Ogre::LogManager::getSingleton().getLog("Wyrmhollow.log"), nullptr);
        GameLoop::destroySingleton();
    }
    application_.shutdown();
    EXPECT_EQ(Ogre::Root::getSingletonPtr(), nullptr);
}

TEST_F(OgreApplicationTest, TheGameLoopRendersTheSceneManagerItCreates)
{
    loadSettings();
    application_.init();
    GameLoop& loop = GameLoop::getSingleton();
    loop.init();
    loop.beginRunning();
    EXPECT_TRUE(application_.getRoot()->renderOneFrame());
    EXPECT_TRUE(application_.getRoot()->renderOneFrame());
    EXPECT_GT(application_.getRoot()->getNextFrameNumber(), 1u);
    Ogre::SceneManager* sceneManager = application_.getRoot()->getSceneManager("SceneManager");
    EXPECT_EQ(sceneManager, loop.getSceneManager());
    EXPECT_EQ(sceneManager->getTypeName(), "OctreeSceneManager");
    GameLoop::destroySingleton();
}

namespace {

class RecordingListener : public OgreBites::WindowEventListener
{
public:
    bool allowClose = false;
    int closing = 0;
    int closed = 0;
    bool windowClosing(Ogre::RenderWindow*) override
    {
        ++closing;
        return allowClose;
    }
    void windowClosed(Ogre::RenderWindow*) override { ++closed; }
};

// Pumps until the listener has been asked, or gives up after a generous while.
void pumpUntilAsked(const RecordingListener& listener, int asked)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (listener.closing < asked && std::chrono::steady_clock::now() < end) {
        WindowEvents::messagePump();
        usleep(10000);
    }
}

} // namespace

TEST_F(OgreApplicationTest, AListenerCanKeepTheWindowOpen)
{
    loadSettings();
    application_.init();
    Ogre::RenderWindow* window = application_.getWindow();
    RecordingListener listener;
    WindowEvents::addListener(window, &listener);

    sendCloseRequest(window);
    pumpUntilAsked(listener, 1);
    EXPECT_EQ(listener.closing, 1);
    EXPECT_EQ(listener.closed, 0);
    EXPECT_FALSE(window->isClosed());

    listener.allowClose = true;
    sendCloseRequest(window);
    pumpUntilAsked(listener, 2);
    EXPECT_EQ(listener.closing, 2);
    EXPECT_EQ(listener.closed, 1);
    EXPECT_TRUE(window->isClosed());
    WindowEvents::removeListener(window, &listener);
}

namespace {

const char* const ScreenSize = "1280x1024x24";

// The lines of the size settings as settings.xml holds them.
std::string sizeParameters(int width, int height)
{
    return "<Parameter name=\"ScreenHeight\" type=\"int\">" + std::to_string(height) +
           "</Parameter>\n\t<Parameter name=\"ScreenWidth\" type=\"int\">" + std::to_string(width) +
           "</Parameter>";
}

// The game started on a display of its own, with a screen of ScreenSize,
// that records the size of every window made on it.
class StartupOnItsOwnScreen : public ::testing::Test
{
protected:
    using Size = std::pair<int, int>;

    void SetUp() override
    {
        display_.emplace(ScreenSize);
        ASSERT_TRUE(display_->ready()) << "no display took connections";
        watcher_ = XOpenDisplay(nullptr);
        ASSERT_NE(watcher_, nullptr) << "the display took no more connections";
        XSelectInput(watcher_, DefaultRootWindow(watcher_), SubstructureNotifyMask);
        XSync(watcher_, False);
        folder_.copyArchive("Core.dll");
        folder_.copyArchive("System.dll");
    }
    void TearDown() override
    {
        if (watcher_)
            XCloseDisplay(watcher_);
        display_.reset();
    }

    // A first start with the size in the settings, which the game ends by
    // itself once it has drawn the main menu; whether it got that far.
    bool startWithSize(int width, int height)
    {
        writeFile(folder_.game / "settings.xml",
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n\n<Settings>\n"
                  "\t<Parameter name=\"PlayerName\" type=\"string\">Alice</Parameter>\n\t" +
                      sizeParameters(width, height) + "\n</Settings>");
        const fs::path stamp = folder_.out / "first-menu-frame";
        fs::remove(stamp);
        const int exitCode = folder_.run("WH_FIRST_MENU_FRAME_STAMP='" + stamp.string() + "'");
        EXPECT_EQ(exitCode, 0) << folder_.stderrText();
        return exitCode == 0 && fs::exists(stamp);
    }

    // The sizes of the windows made on the display since the last call.
    std::vector<Size> windowsMade()
    {
        std::vector<Size> sizes;
        XSync(watcher_, False);
        while (XPending(watcher_) > 0) {
            XEvent event;
            XNextEvent(watcher_, &event);
            if (event.type == CreateNotify)
                sizes.emplace_back(event.xcreatewindow.width, event.xcreatewindow.height);
        }
        return sizes;
    }

    std::string settingsText() const { return readFile(folder_.game / "settings.xml"); }
    std::string ogreLog() const { return readFile(folder_.game / "Ogre.log"); }

    GameFolder folder_;
    std::optional<OwnDisplay> display_;
    Display* watcher_ = nullptr;
};

} // namespace

// Mended: with a size far beyond the screen in the settings, the first start
// made a window of that size and started again with the default size only
// when that window could not be drawn into; on a busy machine such a start
// then failed to open the display, or hung in its first buffer swap. Every
// first start with such a file makes no window but one of the default size,
// and reaches the main menu.
TEST_F(StartupOnItsOwnScreen, AHugeScreenSizeFallsBackBeforeAnyWindowIsMadeAtEveryFirstStart)
{
    for (int start = 1; start <= 4; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        EXPECT_TRUE(startWithSize(32767, 32767)) << "the main menu was not drawn";
        const std::vector<Size> windows = windowsMade();
        EXPECT_NE(std::find(windows.begin(), windows.end(), Size(1280, 720)), windows.end());
        for (const Size& window : windows)
            EXPECT_TRUE(window.first <= 1280 && window.second <= 1024)
                << "a window of " << window.first << " x " << window.second << " was made";
        const std::string log = ogreLog();
        EXPECT_TRUE(hasLine(log, "ERROR: The window of 32767 x 32767 is larger than the screen of 1280 x 1024; "
                                 "the screen size falls back to 1280 x 720"))
            << log;
        EXPECT_TRUE(hasLine(log, "RenderSystem::_createRenderWindow \"Wyrm Hollow\", 1280x720 windowed")) << log;
        EXPECT_TRUE(hasLine(settingsText(), sizeParameters(1280, 720))) << settingsText();
        EXPECT_TRUE(hasLine(settingsText(), "<Parameter name=\"PlayerName\" type=\"string\">Alice</Parameter>"))
            << settingsText();
    }
}

// The screen's own size is kept; a side beyond it (and beyond the default)
// is not.
TEST_F(StartupOnItsOwnScreen, OnlyASizeBeyondTheScreenFallsBack)
{
    const struct
    {
        int width, height;
        bool kept;
    } cases[] = {{1280, 1024, true}, {1281, 1024, false}, {1280, 1025, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_TRUE(startWithSize(c.width, c.height)) << "the main menu was not drawn";
        const int width = c.kept ? c.width : 1280;
        const int height = c.kept ? c.height : 720;
        EXPECT_EQ(windowsMade(), std::vector<Size>{Size(width, height)});
        EXPECT_EQ(hasLine(ogreLog(), "is larger than the screen"), !c.kept) << ogreLog();
        EXPECT_TRUE(hasLine(settingsText(), sizeParameters(width, height))) << settingsText();
    }
}
