// A level or content file that fails to load, played on the real window: the
// error names the file, the loading screen goes, the main menu is drawn again
// and answers the mouse and the keyboard as before.
#include "PlatformConfig.h"
#include "components/KeyboardControlComponent.h"
#include "components/MouseControlComponent.h"
#include "core/ComponentManager.h"
#include "gui/GUIManager.h"
#include "gui/ImageElement.h"
#include "gui/TextElement.h"
#include "tests/game/GameLoopFixture.h"
#include "tests/support/LogCapture.h"
#include "world/GameStates.h"

#include <Ogre.h>
#include <OISMouse.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

std::string shipped(const std::string& file)
{
    std::ifstream in(std::string(WH_SOURCE_DIR) + "/media/core/" + file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The text with its first `from` after `after` replaced by `to`.
std::string replaced(std::string text, const std::string& after, const std::string& from,
                     const std::string& to)
{
    const size_t at = text.find(from, text.find(after));
    if (at == std::string::npos)
        throw std::runtime_error("no '" + from + "' after '" + after + "'");
    return text.replace(at, from.size(), to);
}

std::string replacedEverywhere(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The level with its front-yard props placed by a count instead of their
// density, as close together as the count asks.
std::string propsCounted(const std::string& count)
{
    const std::string counted =
        replaced(shipped("suburb.xml"), "Props front yards", "data=\"0.008\"",
                 "data=\"-1\"/><property name=\"object_count\" type=\"INT\" data=\"" + count + "\"");
    return replaced(counted, "Props front yards", "type=\"FLOAT\" data=\"4\"",
                    "type=\"FLOAT\" data=\"0\"");
}

std::string contentMass(const std::string& mass)
{
    return replaced(shipped("suburb_content.xml"), "", "name=\"mass\" type=\"FLOAT\" data=\"0\"",
                    "name=\"mass\" type=\"FLOAT\" data=\"" + mass + "\"");
}

std::string deeplyNested()
{
    std::string text = "<scene>\n<nodes>\n";
    for (int i = 0; i < 100000; ++i)
        text += "<node>";
    return text;
}

struct DamagedFile
{
    const char* name;
    const char* file; // "suburb.xml" or "suburb_content.xml"
    std::string text; // the damaged copy
    const char* piece; // of the error line, beside the file's name
    const char* named = nullptr; // the file the error line names, when not the copy
};

// Test names carry the case's name, not its bytes.
void PrintTo(const DamagedFile& c, std::ostream* out)
{
    *out << c.name;
}

// The window's picture, from a given pixel on every `step`th pixel of every
// `step`th row, leaving out `bottom` rows at the bottom.
std::vector<unsigned> pixelsOf(GameLoopFixture& game, size_t first, size_t step, size_t bottom)
{
    Ogre::RenderWindow* window = game.ogre().window();
    window->update();
    Ogre::Image image;
    image.create(Ogre::PF_BYTE_RGB, window->getWidth(), window->getHeight());
    window->copyContentsToMemory(image.getPixelBox(), image.getPixelBox());
    std::vector<unsigned> samples;
    for (size_t y = first; y + bottom < window->getHeight(); y += step)
        for (size_t x = first; x < window->getWidth(); x += step)
            samples.push_back(image.getColourAt(x, y, 0).getAsARGB() & 0xFFFFFF);
    return samples;
}

// Samples of the window's picture: every 40th pixel of every 40th row, but
// the bottom rows, where the server line may change its text.
std::vector<unsigned> picture(GameLoopFixture& game)
{
    return pixelsOf(game, 20, 40, 60);
}

// Every pixel of the window's picture.
std::vector<unsigned> wholePicture(GameLoopFixture& game)
{
    return pixelsOf(game, 0, 1, 0);
}

int differing(const std::vector<unsigned>& a, const std::vector<unsigned>& b)
{
    int count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        count += a[i] != b[i];
    return count;
}

// Samples where the loading screen covered the menu and still differ from it.
int stillLoading(const std::vector<unsigned>& menu, const std::vector<unsigned>& loading,
                 const std::vector<unsigned>& now)
{
    int count = 0;
    for (size_t i = 0; i < menu.size() && i < loading.size() && i < now.size(); ++i)
        count += loading[i] != menu[i] && now[i] != menu[i];
    return count;
}

class FailedLevelLoad : public ::testing::TestWithParam<DamagedFile>
{
protected:
    GameLoopFixture game_;
    GameLoop& loop_ = game_.loop();
    TempFolder damaged_{"wh-damaged"};

    void click()
    {
        OIS::MouseState state;
        state.width = 1280;
        state.height = 720;
        auto* mouse = static_cast<MouseControlComponent*>(
            ComponentManager::getSingleton().getComponent("MouseControl"));
        mouse->mousePressed(OIS::MouseEvent(nullptr, state), OIS::MB_Left);
        mouse->mouseReleased(OIS::MouseEvent(nullptr, state), OIS::MB_Left);
    }
    void type(const std::string& text)
    {
        auto* keyboard = static_cast<KeyboardControlComponent*>(
            ComponentManager::getSingleton().getComponent("KeyboardControl"));
        for (char c : text)
            keyboard->keyPressed(OIS::KeyEvent(nullptr, OIS::KC_UNASSIGNED,
                                               static_cast<unsigned char>(c)));
        keyboard->keyPressed(OIS::KeyEvent(nullptr, OIS::KC_RETURN, 13));
    }
    void press(OIS::KeyCode key, unsigned char text)
    {
        auto* keyboard = static_cast<KeyboardControlComponent*>(
            ComponentManager::getSingleton().getComponent("KeyboardControl"));
        keyboard->keyPressed(OIS::KeyEvent(nullptr, key, text));
    }
    // Whether the window shows the GUI: hiding a shown element changes the
    // picture.
    bool drawsTheGui(const std::string& element, bool isPicture)
    {
        GUIManager& gui = GUIManager::getSingleton();
        bool& visible =
            isPicture ? gui.getImageElement(element)->visible_ : gui.getTextElement(element)->visible_;
        gui.update(Ogre::FrameEvent{});
        const std::vector<unsigned> shown = wholePicture(game_);
        visible = false;
        gui.update(Ogre::FrameEvent{});
        const std::vector<unsigned> hidden = wholePicture(game_);
        visible = true;
        gui.update(Ogre::FrameEvent{});
        return differing(shown, hidden) > 0;
    }
    // Frames with the clock moving on, until the state is reached or a
    // generous number of frames has passed.
    void playUntil(int state)
    {
        for (int i = 0; i < 400 && loop_.getCurrentState() != state; ++i) {
            game_.setTime(game_.time() + 50);
            game_.frame();
        }
        ASSERT_EQ(loop_.getCurrentState(), state) << game_.errorLines();
    }
    // The menu asks for the name (a click), the name is typed and entered:
    // the loading screen comes.
    void enterName(const std::string& name)
    {
        click();
        playUntil(GAMESTATE_NAMEINPUT);
        type(name);
        playUntil(GAMESTATE_INFOSCREEN_PRELOADING);
    }
};

} // namespace

TEST_P(FailedLevelLoad, EndsInTheMainMenuDrawnAgainWhichStartsTheNextGame)
{
    const DamagedFile& c = GetParam();
    const std::string copy = std::string("damaged_") + c.file;
    writeFile(damaged_ / copy, c.text);
    game_.ogre().addResourceLocation(damaged_.path().string(), "FileSystem", "Kestrun");
    const bool level = std::string(c.file) == "suburb.xml";
    game_.runLua(std::string("function ") + (level ? "GetCurrentLevel" : "GetCurrentContent") +
                 "() return '" + copy + "' end");

    game_.frame();
    const std::vector<unsigned> menu = picture(game_);
    enterName("Bob");
    const std::vector<unsigned> loading = picture(game_);
    ASSERT_GT(differing(menu, loading), 0) << "the loading screen looks like the menu";

    game_.gameLog().clear();
    playUntil(GAMESTATE_MAINMENU);
    EXPECT_EQ(loop_.getRequestedState(), GAMESTATE_MAINMENU);
    bool named = false;
    for (const std::string& line : game_.gameLog().lines())
        named = named || (line.find("ERROR") != std::string::npos &&
                          line.find(c.named ? c.named : copy) != std::string::npos &&
                          line.find(c.piece) != std::string::npos);
    EXPECT_TRUE(named) << game_.errorLines();

    // The loading screen is gone and the menu is drawn again.
    EXPECT_FALSE(game_.pictureVisible("infoscreen"));
    EXPECT_FALSE(game_.textVisible("infoscreen_loading"));
    EXPECT_TRUE(game_.pictureVisible("menulogo"));
    EXPECT_TRUE(drawsTheGui("menulogo", true));
    // The menu's scene lives on (its clock and sky move), so a few samples
    // may differ from the first picture; a loading screen still drawn would
    // keep nearly all it covered.
    const std::vector<unsigned> after = picture(game_);
    const int covered = differing(menu, loading);
    EXPECT_LT(stillLoading(menu, loading, after) * 4, covered) << "of " << covered;

    // The menu answers: with the shipped files the next game loads.
    game_.runLua("function GetCurrentLevel() return 'suburb.xml' end "
                 "function GetCurrentContent() return 'suburb_content.xml' end");
    enterName("Carol");
    playUntil(GAMESTATE_INFOSCREEN_READY);
    EXPECT_NE(differing(menu, picture(game_)), 0);
    EXPECT_TRUE(game_.textVisible("infoscreen_ready"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedLevelLoad,
    ::testing::Values(
        DamagedFile{"TruncatedLevel", "suburb.xml", shipped("suburb.xml").substr(0, 2000), "row"},
        DamagedFile{"EmptiedLevel", "suburb.xml", "", ""},
        DamagedFile{"ReRootedLevel", "suburb.xml",
                    replaced(replaced(shipped("suburb.xml"), "", "<scene", "<level"), "</nodes>",
                             "</scene>", "</level>"),
                    "root element 'scene' missing"},
        DamagedFile{"FlippedTagInTheLevel", "suburb.xml",
                    replaced(shipped("suburb.xml"), "Fence north", "</node>", "<node>"), "row"},
        DamagedFile{"ZeroQuaternion", "suburb.xml",
                    replaced(shipped("suburb.xml"), "Fence north", "w=\"1\"", "w=\"0\""),
                    "is no rotation"},
        DamagedFile{"HugeSpawnRadius", "suburb.xml",
                    replaced(shipped("suburb.xml"), "Spawn north", "data=\"60\"", "data=\"-1e+20\""),
                    "row 168: 'data' is -1e+20"},
        DamagedFile{"HugePosition", "suburb.xml",
                    replaced(shipped("suburb.xml"), "Fence north", "z=\"-99.6\"", "z=\"-9.9e+29\""),
                    "row 14: 'z' is -9.9e+29"},
        DamagedFile{"DeeplyNestedLevel", "suburb.xml", deeplyNested(), "row 3: elements nested deeper"},
        DamagedFile{"TruncatedContent", "suburb_content.xml",
                    shipped("suburb_content.xml").substr(0, 700), "row"},
        DamagedFile{"ContentWithoutItsBuildingGroup", "suburb_content.xml",
                    replacedEverywhere(shipped("suburb_content.xml"), "data=\"building\"",
                                       "data=\"buildings\""),
                    "There was no meshes in group building!", "ERROR: suburb.xml row "},
        DamagedFile{"HugeContentMass", "suburb_content.xml",
                    replaced(shipped("suburb_content.xml"), "", "name=\"mass\" type=\"FLOAT\" data=\"",
                             "name=\"mass\" type=\"FLOAT\" data=\"1e30"),
                    "'data' is 1e30"},
        DamagedFile{"HugeObjectCount", "suburb.xml", propsCounted("2147483647"),
                    "row 420: 'data' is 2147483647, not a whole number from 0 to 1000"},
        DamagedFile{"NegativeObjectCount", "suburb.xml", propsCounted("-3"),
                    "row 420: 'data' is -3, not a whole number"},
        DamagedFile{"WordForAContentMass", "suburb_content.xml", contentMass("abc"),
                    "row 8: 'data' is abc, not a number"},
        DamagedFile{"NanContentMass", "suburb_content.xml", contentMass("nan"),
                    "row 8: 'data' is nan, not a number"},
        DamagedFile{"InfiniteContentMass", "suburb_content.xml", contentMass("inf"),
                    "row 8: 'data' is inf, not a number"},
        DamagedFile{"WordForAPosition", "suburb.xml",
                    replaced(shipped("suburb.xml"), "Fence north", "z=\"-99.6\"", "z=\"far\""),
                    "row 14: 'z' is far, not a number"}),
    [](const ::testing::TestParamInfo<DamagedFile>& info) { return std::string(info.param.name); });

namespace {

// A level whose hero starts beyond the world's limits: the numbers are sane,
// but the limits take the hero, and its camera with it, in the first frame
// of play.
class HeroBeyondTheWorld : public FailedLevelLoad
{
};

} // namespace

TEST_F(HeroBeyondTheWorld, TheDeathScreenIsDrawnAndReturnGoesBackToTheMenu)
{
    const std::string level = replaced(shipped("suburb.xml"), "Hero start", "<position x=\"0\" y=\"0\" z=\"30\"/>",
                                       "<position x=\"0\" y=\"0\" z=\"9e5\"/>");
    writeFile(damaged_ / "far_hero.xml", level);
    game_.ogre().addResourceLocation(damaged_.path().string(), "FileSystem", "Kestrun");
    game_.runLua("function GetCurrentLevel() return 'far_hero.xml' end");

    game_.frame();
    const std::vector<unsigned> menu = picture(game_);
    enterName("Bob");
    playUntil(GAMESTATE_INFOSCREEN_READY);
    const std::vector<unsigned> ready = picture(game_);
    press(OIS::KC_SPACE, ' ');
    playUntil(GAMESTATE_HERODEAD);
    EXPECT_TRUE(game_.gameLog().containsText("due to exceeding world limits."));

    // The end screen is drawn, not the last picture of the ready screen.
    EXPECT_TRUE(game_.textVisible("herodead1"));
    EXPECT_FALSE(game_.pictureVisible("infoscreen"));
    const std::vector<unsigned> dead = picture(game_);
    EXPECT_GT(differing(ready, dead) * 2, static_cast<int>(ready.size())) << "the ready screen stays";
    EXPECT_TRUE(drawsTheGui("herodead1", false));

    // Return answers: the menu is drawn, and the next game loads.
    press(OIS::KC_RETURN, 13);
    playUntil(GAMESTATE_MAINMENU);
    EXPECT_TRUE(game_.pictureVisible("menulogo"));
    EXPECT_TRUE(drawsTheGui("menulogo", true));
    game_.runLua("function GetCurrentLevel() return 'suburb.xml' end");
    enterName("Carol");
    playUntil(GAMESTATE_INFOSCREEN_READY);
    press(OIS::KC_SPACE, ' ');
    playUntil(GAMESTATE_RUNNING);
    EXPECT_GT(differing(menu, picture(game_)), 0);
}
