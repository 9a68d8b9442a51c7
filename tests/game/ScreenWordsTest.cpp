// The screen's words, the floating labels and the red hit flash as the player
// sees them: the level loaded from the main menu through the game loop, the
// hero's camera with the deferred shading and the flash on its viewport, the
// GUI's own canvases, and every picture read back from the window.
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "gui/FloatingTextCanvas.h"
#include "gui/FloatingTextElement.h"
#include "gui/GUIManager.h"
#include "gui/ImageCanvas.h"
#include "gui/TextCanvas.h"
#include "gui/TextElement.h"
#include "scripting/ScriptManager.h"
#include "tests/game/GameLoopFixture.h"
#include "tests/support/InjectedInput.h"
#include "tests/support/LuaSnippets.h"
#include "world/GameStates.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

const int Width = 1280;
const int Height = 720;

// The window's pixels as 0xRRGGBB.
struct Picture
{
    std::vector<unsigned> pixels;
    unsigned at(int x, int y) const { return pixels[size_t(y) * Width + size_t(x)]; }
};

int channel(unsigned pixel, int shift)
{
    return int((pixel >> shift) & 0xFF);
}

bool near(unsigned a, unsigned b, int by = 2)
{
    for (int shift : {0, 8, 16})
        if (std::abs(channel(a, shift) - channel(b, shift)) > by)
            return false;
    return true;
}

unsigned pixelOf(const Ogre::ColourValue& colour)
{
    return colour.getAsARGB() & 0xFFFFFF;
}

struct Point
{
    int x, y;
};

// An enemy of the kind that stands still where it is put.
const char* const StandingZombie = R"(
    function TestZombie(kind, x, z)
      local zombie = ObjectManager.instance:createObject(kind)
      zombie:setVector3AndNotify(enum.AttrPosition, Vector3(x, 0, z))
      zombie:setString(enum.AttrNewBehaviourTree, "StandIdleBehaviourTree")
      return zombie:getID()
    end)";

class ScreenWords : public ::testing::Test
{
protected:
    GameLoopFixture game_{Width, Height};
    GUIManager& gui_ = GUIManager::getSingleton();

    void SetUp() override { play(); }

    // From the main menu into a running game.
    void play()
    {
        game_.playUntilRunning();
        run(StandingZombie);
        run("Hero = ObjectManager.instance:getObject(0)");
        frames(10);
    }

    // Return (which ends a paused game or an end screen) and a new game.
    void playAgain()
    {
        if (game_.loop().getCurrentState() != GAMESTATE_MAINMENU) {
            press(OIS::KC_RETURN);
            frames(2);
        }
        ASSERT_EQ(game_.loop().getCurrentState(), GAMESTATE_MAINMENU);
        // Past the menu's wait for a request.
        game_.setTime(game_.time() + 100000);
        play();
    }

    void run(const std::string& code)
    {
        ASSERT_EQ(runLua(ScriptManager::getSingleton()->getState(), code), "") << code;
    }

    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            game_.frame();
    }

    // The window drawn as the game stands, with or without the screen's
    // texts, the floating labels and the pictures (no game work between).
    Picture drawn(bool texts = true, bool labels = true, bool pictures = true)
    {
        gui_.getTextCanvas()->visible_ = texts;
        gui_.getFloatingTextCanvas()->visible_ = labels;
        gui_.getImageCanvas()->visible_ = pictures;
        gui_.update(Ogre::FrameEvent());
        Ogre::RenderWindow* window = game_.ogre().window();
        window->update();
        gui_.getTextCanvas()->visible_ = true;
        gui_.getFloatingTextCanvas()->visible_ = true;
        gui_.getImageCanvas()->visible_ = true;
        Ogre::Image image;
        image.create(Ogre::PF_BYTE_RGB, Width, Height);
        window->copyContentsToMemory(image.getPixelBox(), image.getPixelBox());
        Picture picture;
        const unsigned char* data = image.getData();
        for (int i = 0; i < Width * Height; ++i, data += 3)
            picture.pixels.push_back((unsigned(data[0]) << 16) | (unsigned(data[1]) << 8) | data[2]);
        return picture;
    }

    TextElement& text(const std::string& name) { return *gui_.getTextElement(name); }

    // The pixels round the point that one of the GUI's canvases draws in the
    // colour: of the very colour with that canvas drawn alone (so none of
    // the edges that let what lies under them through), of another without
    // the GUI.
    enum Drawn { Texts, Labels, Pictures };
    std::vector<Point> pixelsOf(Drawn canvas, unsigned colour, Point at, int across, int up)
    {
        const Picture with = drawn(canvas == Texts, canvas == Labels, canvas == Pictures);
        const Picture without = drawn(false, false, false);
        std::vector<Point> points;
        for (int y = std::max(0, at.y - up); y < std::min(Height, at.y + 10); ++y)
            for (int x = std::max(0, at.x - across); x < std::min(Width, at.x + across); ++x)
                if (with.at(x, y) == colour && !near(without.at(x, y), colour))
                    points.push_back({x, y});
        return points;
    }

    // The pixels of a screen text's glyphs.
    std::vector<Point> glyphPixels(const std::string& name)
    {
        const TextElement& line = text(name);
        return pixelsOf(Texts, pixelOf(line.colour_),
                        {int(line.position_.x), int(line.position_.y)}, 400, 30);
    }

    // How many of the pixels the floating labels draw on.
    int labelled(const std::vector<Point>& points)
    {
        const Picture without = drawn(false, false);
        const Picture labels = drawn(false, true);
        return int(std::count_if(points.begin(), points.end(), [&](const Point& p) {
            return labels.at(p.x, p.y) != without.at(p.x, p.y);
        }));
    }

    // The pixels that do not have the colour in the picture, for a message.
    static std::string recoloured(const Picture& picture, const std::vector<Point>& points,
                                  unsigned colour)
    {
        std::string list;
        int count = 0;
        for (const Point& p : points)
            if (!near(picture.at(p.x, p.y), colour) && count++ < 6)
                list += " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
        return count == 0 ? "" : std::to_string(count) + " of " + std::to_string(points.size()) +
                                     " pixels, e.g." + list;
    }

    // Whether the red flash lies over the picture: the bottom right corner,
    // where the flash is strongest and no GUI stands, is blood red.
    static bool flashed(const Picture& picture)
    {
        int red = 0;
        for (int y = Height - 30; y < Height - 10; ++y)
            for (int x = Width - 30; x < Width - 10; ++x)
                red += channel(picture.at(x, y), 16) - channel(picture.at(x, y), 8) > 120;
        return red > 300;
    }

    // An enemy of the kind standing where its label lies on the point of
    // the window.
    void zombieUnder(Point point, const std::string& kind = "Zombie")
    {
        const std::string id = luaText(ScriptManager::getSingleton()->getState(),
                                       "TestZombie('" + kind + "',"
                                       " Hero:getVector3(enum.AttrPosition):getX() + 3,"
                                       " Hero:getVector3(enum.AttrPosition):getZ() + 3)");
        // Put again once it stands on the ground, where its label's height is known.
        for (int round = 0; round < 3; ++round) {
            frames(3);
            drawn();
            moveUnder(std::atoi(id.c_str()), point);
        }
        frames(3);
    }

    void moveUnder(int id, Point point)
    {
        GameObject* zombie = ObjectManager::getSingleton().findObject(id);
        ASSERT_NE(zombie, nullptr);
        Ogre::SceneNode* node = zombie->getAttribute<Ogre::SceneNode*>(AttrSceneNode);
        const FloatingTextElement& label = *gui_.getFloatingTextElement(node);
        const Ogre::Vector3 top = node->_getDerivedPosition() + label.offset_;
        const Ogre::Ray ray = gui_.getActiveCamera()->getCameraToViewportRay(
            float(point.x) / Width - label.screenOffset_.x,
            float(point.y) / Height - label.screenOffset_.y);
        const std::pair<bool, Ogre::Real> hit =
            ray.intersects(Ogre::Plane(Ogre::Vector3::UNIT_Y, top.y));
        ASSERT_TRUE(hit.first);
        const Ogre::Vector3 at = ray.getPoint(hit.second) - label.offset_;
        const Ogre::Vector3 position = zombie->getAttribute<Ogre::Vector3>(AttrPosition);
        zombie->setAttribute(AttrPosition, Ogre::Vector3(at.x, position.y, at.z), true);
    }

    void hitTheHero() { run("Hero_Attack_Target(nil, Hero)"); }
    void killTheHero() { run("Hero_ChangeHitPoints(Hero, -1000)"); }
};

// A screen and the lines of its words that a label lies under: of an enemy
// put there (the kind named), or of the hero itself, whose label the camera
// shows there anyway.
struct Screen
{
    const char* name;
    std::function<void()> show;
    struct Line
    {
        const char* text;
        const char* enemy;
    };
    std::vector<Line> lines;
    // Whether the game goes on under the screen (the zombies can be put
    // under the words then; under the pause they are put before it).
    bool goesOn = false;
};

} // namespace

// The end screen's and the pause's words are drawn over the health labels of
// the zombies standing round the hero (and over the hero's own): where a
// label lies under a word, the word's glyph pixels keep the word's colour.
TEST_F(ScreenWords, TheEndScreensAndThePausesWordsAreDrawnOverTheLabels)
{
    const Screen screens[] = {
        // Under the title a butcher: its label stands higher, so that it
        // stands before the hero, not in it.
        {"the death screen", [this] { killTheHero(); },
         {{"herodead1", "Butcher"}, {"herodead4", "Zombie"}}, true},
        {"the pause", [] { press(OIS::KC_ESCAPE); }, {{"pause", nullptr}, {"pausehelp", "Zombie"}}},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        auto zombiesUnderTheWords = [&] {
            for (const Screen::Line& line : screen.lines)
                if (line.enemy) {
                    const TextElement& words = text(line.text);
                    zombieUnder({int(words.position_.x), int(words.position_.y) - 4}, line.enemy);
                }
        };
        if (!screen.goesOn)
            zombiesUnderTheWords();
        screen.show();
        frames(30);
        if (screen.goesOn)
            zombiesUnderTheWords();
        for (const Screen::Line& line : screen.lines) {
            SCOPED_TRACE(line.text);
            ASSERT_TRUE(text(line.text).visible_);
            const std::vector<Point> glyphs = glyphPixels(line.text);
            ASSERT_GT(glyphs.size(), 100u);
            ASSERT_GT(labelled(glyphs), 10) << "a label must lie under the words";
            EXPECT_EQ(recoloured(drawn(), glyphs, pixelOf(text(line.text).colour_)), "");
        }
        playAgain();
    }
    EXPECT_EQ(game_.errorLines(), "");
}

// While the red flash of a hit is on, the GUI is drawn over it as it is
// drawn without it: the HUD's texts and pictures and a zombie's floating
// label keep their colours, over a scene that is tinted all over.
TEST_F(ScreenWords, TheHudAndTheLabelsAreDrawnOverTheHitFlash)
{
    const Point label{Width / 2 + 200, Height / 2};
    zombieUnder(label);
    const unsigned white = 0xFFFFFF, green = 0x00FF00;
    ASSERT_FALSE(flashed(drawn()));
    const struct
    {
        const char* what;
        std::vector<Point> pixels;
        unsigned colour;
    } parts[] = {
        {"the ranking box's header", glyphPixels("liveranktext"), white},
        {"the ammunition line", glyphPixels("WeaponInventoryAmmoText"), white},
        {"the pictures (crosshair, ranking box, weapon)",
         pixelsOf(Pictures, white, {Width / 2, Height / 2}, Width / 2, Height / 2), white},
        {"the zombie's label", pixelsOf(Labels, green, label, 60, 30), green},
    };
    for (const auto& part : parts)
        ASSERT_GT(part.pixels.size(), 10u) << part.what;

    // The whole scene is tinted, also its objects in the GUI's queue (the
    // trees): the GUI's pass over the flash does not draw them again.
    const Picture scene = drawn(false, false, false);
    hitTheHero();
    const Picture tinted = drawn(false, false, false);
    auto redness = [](unsigned pixel) { return channel(pixel, 16) - channel(pixel, 8); };
    int untinted = 0;
    for (size_t i = 0; i < scene.pixels.size(); ++i)
        untinted += redness(tinted.pixels[i]) < redness(scene.pixels[i]) + 20;
    EXPECT_LT(untinted, Width * Height / 100);

    game_.frame();
    const Picture flash = drawn();
    ASSERT_TRUE(flashed(flash));
    for (const auto& part : parts)
        EXPECT_EQ(recoloured(flash, part.pixels, part.colour), "") << part.what;
}

// A flash never stays over a paused game, an end screen or the main menu:
// hit and paused at once, hit to death, hit and gone back to the menu, the
// screen's words show in their colour over an unflashed picture for as long
// as the screen lasts.
TEST_F(ScreenWords, APausedGameAnEndScreenAndTheMenuKeepNoFlash)
{
    const Screen screens[] = {
        {"hit and paused at once",
         [this] {
             hitTheHero();
             press(OIS::KC_ESCAPE);
         },
         {{"pause", nullptr}, {"pausehelp", nullptr}}},
        {"hit to death",
         [this] {
             run("Hero:setInt(enum.AttrHitPoints, 1)");
             hitTheHero();
         },
         {{"herodead1", nullptr}, {"herodead4", nullptr}}},
        {"hit, paused and given up",
         [this] {
             hitTheHero();
             press(OIS::KC_ESCAPE);
             game_.frame();
             press(OIS::KC_RETURN);
         },
         {{"mainmenu_servertext", nullptr}}},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        screen.show();
        // At once, and a second later.
        for (int frame : {2, 60}) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            frames(frame == 2 ? 2 : 58);
            EXPECT_FALSE(flashed(drawn()));
            for (const Screen::Line& line : screen.lines) {
                SCOPED_TRACE(line.text);
                ASSERT_TRUE(text(line.text).visible_);
                const std::vector<Point> glyphs = glyphPixels(line.text);
                EXPECT_GT(glyphs.size(), 40u);
                EXPECT_EQ(recoloured(drawn(), glyphs, pixelOf(text(line.text).colour_)), "");
            }
        }
        playAgain();
    }
    EXPECT_EQ(game_.errorLines(), "");
}
