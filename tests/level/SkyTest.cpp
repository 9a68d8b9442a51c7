// The sky over the shipped suburb follows the time of day through the
// weather's ambient light: light by day, reddened at dusk, dark blue at
// night with the horizon lighter than the zenith.
#include "tests/level/LitLevel.h"
#include "tests/support/DeferredScene.h"

#include <Ogre.h>
#include <gtest/gtest.h>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

struct SkyColours {
    unsigned zenith;  // 80 degrees above the horizon
    unsigned horizon; // 3 degrees above it
};

// The camera high over the middle of the suburb, looking north at the
// elevation; the pixel in the middle of the picture.
unsigned skyAt(LitLevel& level, float degrees)
{
    Ogre::SceneNode* node = level.ogre().camera()->getParentSceneNode();
    node->setPosition(0, 30, 0);
    node->setOrientation(
        Ogre::Quaternion(Ogre::Degree(degrees), Ogre::Vector3::UNIT_X)); // looks along -z
    level.render();
    return level.ogre().pixel(LitLevel::Width / 2, LitLevel::Height / 2);
}

SkyColours skyOf(unsigned hour, unsigned minute, const char* screenshot)
{
    LitLevel level;
    level.startWorld(hour, minute);
    SkyColours sky;
    sky.horizon = skyAt(level, 3);
    level.saveScreenshot(screenshot);
    sky.zenith = skyAt(level, 80);
    EXPECT_EQ(level.errors(), "");
    return sky;
}

} // namespace

TEST(Sky, FollowsTheTimeOfDay)
{
    const SkyColours noon = skyOf(12, 0, "sky-noon.png");
    const SkyColours dusk = skyOf(19, 30, "sky-dusk.png");
    const SkyColours midnight = skyOf(0, 0, "sky-midnight.png");

    for (const SkyColours* sky : {&noon, &dusk, &midnight})
        for (unsigned pixel : {sky->zenith, sky->horizon})
            EXPECT_GT(brightness(pixel), 30) << "black sky: " << std::hex << pixel;

    // Noon: a light blue sky, far brighter than midnight's.
    EXPECT_GT(brightness(noon.zenith), 400) << std::hex << noon.zenith;
    EXPECT_GT(blue(noon.zenith), red(noon.zenith) + 40) << std::hex << noon.zenith;
    EXPECT_GT(brightness(noon.zenith), 3 * brightness(midnight.zenith));
    EXPECT_GT(brightness(noon.horizon), 3 * brightness(midnight.horizon));

    // Dusk: a warm horizon, between day and night in brightness.
    EXPECT_GT(red(dusk.horizon), blue(dusk.horizon) + 40) << std::hex << dusk.horizon;
    EXPECT_LT(brightness(dusk.zenith), brightness(noon.zenith));
    EXPECT_GT(brightness(dusk.zenith), brightness(midnight.zenith));

    // Midnight: dark blue, the horizon lighter than the zenith.
    EXPECT_GT(blue(midnight.zenith), red(midnight.zenith)) << std::hex << midnight.zenith;
    EXPECT_LT(brightness(midnight.zenith), 150) << std::hex << midnight.zenith;
    EXPECT_GT(brightness(midnight.horizon), brightness(midnight.zenith) + 30)
        << std::hex << midnight.horizon << " " << midnight.zenith;
}
