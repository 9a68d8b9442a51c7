// GUI figures: building the three GUI atlases, and one frame's GUIManager::update
// plus rendering with about 2,000 quads visible. Run under Xvfb.
#include "core/SettingsStore.h"
#include "gui/Atlas.h"
#include "gui/ImageCanvas.h"
#include "gui/Canvas.h"
#include "gui/FontDescription.h"
#include "gui/GUIManager.h"
#include "gui/ImageElement.h"
#include "gui/TextAlignment.h"
#include "gui/TextCanvas.h"
#include "gui/TextElement.h"
#include "tests/support/WindowedOgre.h"

#include <Ogre.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace Wyrmhollow;

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main()
{
    Testing::WindowedOgre ogre(1280, 720);
    ogre.addCoreMedia();
    ogre.sceneManager();
    Ogre::LogManager::getSingleton().getDefaultLog()->setLogDetail(Ogre::LL_LOW);

    // The atlases of a GUI init: pictures and the font (screen texts; the
    // floating texts, still to come, are to share the font atlas rather than
    // build it again), and the font with eight times the glyphs.
    const std::vector<std::string> pictures =
        *Ogre::ResourceGroupManager::getSingleton().findResourceNames("Kestrun", "*_GUI.png");
    const std::vector<FontDescription> font = TextCanvas::guiFonts("LucidaSans.ttf");
    // Eight times the glyphs: the same sizes over 1,080 code points of Latin,
    // Greek and Cyrillic.
    std::vector<FontDescription> bigFont = font;
    bigFont[0].codePointRanges_ = {{32, 591}, {880, 1199}, {0x2000, 0x20C0}};
    std::vector<double> pictureTimes, fontTimes, allTimes, bigTimes;
    for (int i = 0; i < 15; ++i) {
        const auto t0 = Clock::now();
        { Atlas a(pictures, {}, "Kestrun"); }
        const auto t1 = Clock::now();
        { Atlas a({}, font, Ogre::RGN_DEFAULT); }
        const auto t2 = Clock::now();
        { Atlas b({}, bigFont, Ogre::RGN_DEFAULT); }
        const auto t3 = Clock::now();
        pictureTimes.push_back(ms(t1 - t0));
        fontTimes.push_back(ms(t2 - t1));
        allTimes.push_back(ms(t2 - t0));
        bigTimes.push_back(ms(t3 - t2));
    }
    std::printf("atlas build (median of 15): pictures %.2f ms, font %.2f ms, both %.2f ms; "
                "font with 8x the glyphs %.2f ms\n",
                median(pictureTimes), median(fontTimes), median(allTimes), median(bigTimes));
    // Of the picture atlas, the part spent reading and decoding the PNG files.
    std::vector<double> decodeTimes;
    for (int i = 0; i < 15; ++i) {
        const auto t0 = Clock::now();
        for (const std::string& name : pictures) {
            Ogre::Image image;
            image.load(name, "Kestrun");
        }
        decodeTimes.push_back(ms(Clock::now() - t0));
    }
    std::printf("  of which reading the %zu pictures: %.2f ms\n", pictures.size(), median(decodeTimes));

    // About 2,000 quads: 40 texts of 25 glyphs (shadow and glyph each) and a
    // few pictures.
    SettingsStore::getSingleton().setValue("ScreenWidth", 1280);
    SettingsStore::getSingleton().setValue("ScreenHeight", 720);
    GUIManager* gui = &GUIManager::getSingleton();
    gui->init();
    for (int i = 0; i < 40; ++i) {
        TextElement* t = gui->createTextElement(
            "text" + std::to_string(100 + i), 10 + i % 11, "ABCDEFGHIJKLMNOPQRSTUVWXY",
            Ogre::Vector2(20.0f + 620.0f * (i % 2), 20.0f + 17.0f * i), ALIGN_LEFT,
            Ogre::ColourValue::White, -1);
        t->visible_ = true;
    }
    for (const char* picture : {"crosshair_GUI.png", "Highscore_GUI.png", "logo_GUI.png",
                                "DirectionMarkerActive_GUI.png"})
        gui->createImageElement(picture, picture, Ogre::Vector2(400, 300), true);

    Ogre::FrameEvent evt;
    gui->update(evt);
    ogre.renderFrame();
    std::vector<double> updateTimes, writeTimes, frameTimes;
    Canvas* texts = gui->getTextCanvas()->getCanvas();
    Canvas* images = gui->getImageCanvas()->getCanvas();
    Ogre::RenderQueue scratch;
    for (int i = 0; i < 300; ++i) {
        // Change one text a frame, as the HUD's clock and frame rate do.
        gui->getTextElement("text100")->setText("Frame " + std::to_string(i));
        const auto t0 = Clock::now();
        gui->update(evt);
        const auto t1 = Clock::now();
        // The vertex write that the frame's render makes for the changed
        // canvases, timed alone on a scratch queue (the render below then
        // finds the buffers written).
        texts->_updateRenderQueue(&scratch);
        images->_updateRenderQueue(&scratch);
        const auto t2 = Clock::now();
        scratch.clear();
        ogre.renderFrame();
        const auto t3 = Clock::now();
        updateTimes.push_back(ms(t1 - t0));
        writeTimes.push_back(ms(t2 - t0));
        frameTimes.push_back(ms(t3 - t0));
    }
    std::printf("GUI frame with %zu text quads (median of 300): update %.3f ms, update + vertex "
                "write %.3f ms, update + render %.3f ms\n",
                texts->getQuads().size(), median(updateTimes), median(writeTimes),
                median(frameTimes));
    GUIManager::destroySingleton();
    return 0;
}
