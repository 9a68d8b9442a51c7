// The surfaces of the shipped suburb show their pictures: seen from the road
// at noon, the ground, the road, the fence and the house fronts vary from
// pixel to pixel as a plain colour (lit by the even ambient light) never
// does, and each keeps its own colours. The same view by day and by night
// is saved for a look (build folder, tests/level-day.png and level-night.png).
#include "graphics/GBufferSchemeHandler.h"
#include "tests/level/LitLevel.h"
#include "tests/support/DeferredScene.h"
#include "world/WorldManager.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

// High over the road south of the houses, looking north along it at the
// red house's front (west of the road) and the blue house's back (east).
void lookOverTheRoad(LitLevel& level)
{
    Ogre::SceneNode* node = level.ogre().camera()->getParentSceneNode();
    node->setFixedYawAxis(true);
    node->setPosition(0, 10, 45);
    node->lookAt(Ogre::Vector3(0, 2, -25), Ogre::Node::TS_WORLD);
}

// The pixels of a square of the picture round a world point (those within
// the picture).
struct Patch {
    size_t pixels = 0;
    double meanRed = 0, meanGreen = 0, meanBlue = 0;
    double deviation = 0; // of the brightness
};

Patch patchAt(LitLevel& level, const Ogre::Vector3& world, int half)
{
    std::vector<unsigned> pixels;
    Ogre::Camera* camera = level.ogre().camera();
    camera->getParentSceneNode()->_update(true, false);
    const Ogre::Vector3 ndc = camera->getProjectionMatrix() * (camera->getViewMatrix() * world);
    const int cx = int((ndc.x * 0.5f + 0.5f) * LitLevel::Width);
    const int cy = int((0.5f - ndc.y * 0.5f) * LitLevel::Height);
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x)
            if (x >= 0 && y >= 0 && x < LitLevel::Width && y < LitLevel::Height)
                pixels.push_back(level.ogre().pixel(x, y));
    Patch patch;
    patch.pixels = pixels.size();
    if (pixels.empty())
        return patch;
    double sum = 0, squares = 0;
    for (unsigned p : pixels) {
        patch.meanRed += red(p);
        patch.meanGreen += green(p);
        patch.meanBlue += blue(p);
        sum += brightness(p);
        squares += double(brightness(p)) * brightness(p);
    }
    const double n = double(pixels.size());
    patch.meanRed /= n;
    patch.meanGreen /= n;
    patch.meanBlue /= n;
    patch.deviation = std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
    return patch;
}

} // namespace

TEST(LevelPictures, TheSurfacesShowTheirPicturesInTheirOwnColours)
{
    LitLevel level;
    level.startWorld(12);
    lookOverTheRoad(level);
    level.render();
    level.saveScreenshot("level-day.png");

    struct Surface {
        const char* what;
        Ogre::Vector3 at;
        int half;         // of the square, in pixels
        double deviation; // at least, in brightness (red + green + blue)
        std::function<bool(const Patch&)> colours;
    };
    const Surface surfaces[] = {
        // Grass and earth: green on the whole.
        {"ground", {14, 0, -8}, 20, 4,
         [](const Patch& p) { return p.meanGreen > p.meanRed + 8 && p.meanGreen > p.meanBlue + 15; }},
        // Asphalt round the dashed centre line: grey.
        {"road", {0, 0.04f, -5}, 12, 10,
         [](const Patch& p) {
             return std::abs(p.meanRed - p.meanGreen) < 8 && std::abs(p.meanBlue - p.meanGreen) < 10;
         }},
        // Plaster with windows and the door: red on the whole.
        {"front of the red house", {-30, 2.5f, -21}, 14, 20,
         [](const Patch& p) { return p.meanRed > p.meanGreen + 25 && p.meanRed > p.meanBlue + 25; }},
        // The blue house turns its back to the road: plaster and windows.
        {"back of the blue house", {30, 2.5f, -20.5f}, 14, 20,
         [](const Patch& p) { return p.meanBlue > p.meanRed + 20; }},
        // Boards of the fence behind the houses: brown.
        {"fence", {-12, 0.9f, -99.45f}, 6, 4,
         [](const Patch& p) { return p.meanRed > p.meanBlue + 15; }},
    };
    for (const Surface& surface : surfaces) {
        SCOPED_TRACE(surface.what);
        const Patch patch = patchAt(level, surface.at, surface.half);
        ASSERT_EQ(patch.pixels, size_t(2 * surface.half + 1) * (2 * surface.half + 1));
        EXPECT_GT(patch.deviation, surface.deviation);
        EXPECT_TRUE(surface.colours(patch))
            << patch.meanRed << " " << patch.meanGreen << " " << patch.meanBlue;
    }

    // What draws the G-buffer samples the material's picture.
    for (const char* name : {"Suburb/Ground", "Suburb/Road", "Suburb/HouseA", "Suburb/HouseB"}) {
        SCOPED_TRACE(name);
        Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(name);
        ASSERT_TRUE(material);
        Ogre::Technique* gbuffer = nullptr;
        for (Ogre::Technique* technique : material->getTechniques())
            if (technique->getSchemeName() == GBufferSchemeHandler::SchemeName)
                gbuffer = technique;
        ASSERT_NE(gbuffer, nullptr);
        ASSERT_EQ(gbuffer->getPass(0)->getNumTextureUnitStates(), 1u);
        const Ogre::TexturePtr& picture = gbuffer->getPass(0)->getTextureUnitState(0)->_getTexturePtr();
        ASSERT_TRUE(picture);
        // Small pictures: the archive stays quick to check at start-up.
        EXPECT_LE(picture->getWidth() * picture->getHeight(), 256u * 512u) << picture->getName();
        EXPECT_GE(picture->getWidth(), 64u) << picture->getName();
    }
    EXPECT_EQ(level.errors(), "");
}

TEST(LevelPictures, TheSameViewAtMidnightIsDarkUnderADarkBlueSky)
{
    LitLevel level;
    level.startWorld(0);
    // As in a game at midnight (it begins at 21:00): the street lamps are on.
    WorldManager::getSingleton().turnOnLights();
    lookOverTheRoad(level);
    level.render();
    level.saveScreenshot("level-night.png");
    // The sky above the houses: dark blue, not black.
    const unsigned sky = level.ogre().pixel(LitLevel::Width / 2, 10);
    EXPECT_GT(blue(sky), red(sky) + 15) << std::hex << sky;
    EXPECT_GT(brightness(sky), 40) << std::hex << sky;
    EXPECT_LT(brightness(sky), 200) << std::hex << sky;
    // The house fronts still show their windows.
    EXPECT_GT(patchAt(level, {-30, 2.5f, -21}, 14).deviation, 8);
    EXPECT_EQ(level.errors(), "");
}
