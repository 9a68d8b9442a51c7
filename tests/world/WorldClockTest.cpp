// The world and real clocks, their texts and the speed setting.
#include "tests/support/WorldFixture.h"

#include "gui/GUIManager.h"
#include "gui/TextElement.h"
#include "world/WorldManager.h"

#include <gtest/gtest.h>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::WorldFixture;

namespace {

// Reads the text shown by the named GUI element, as UTF-8.
std::string text(const char* element)
{
    return GUIManager::getSingleton().getTextElement(element)->getText().asUTF8();
}

} // namespace

// The clock text is set by `start` itself. One frame of 1 s at the default speed moves the world
// by 1,200,000 ms, which is 20 minutes, and the real clock by 1000 ms.
TEST(WorldClock, StartShowsTheDayAndOneRealSecondIsTwentyWorldMinutes)
{
    WorldFixture fixture;
    WorldManager& world = fixture.world();
    world.start(0, 21, 0, 0);
    EXPECT_EQ(text("clock"), "Day 0 21:00");
    fixture.frame(1.0f);
    EXPECT_EQ(world.getTimeStr(false), "21:20:00");
    EXPECT_EQ(world.getTimeSinceStart(), 1200000u);
    EXPECT_EQ(world.getRealMilliseconds(), 1000u);
}

// Before `start`, frames move neither clock and the clock text stays empty.
TEST(WorldClock, NothingMovesBeforeStart)
{
    WorldFixture fixture;
    WorldManager& world = fixture.world();
    for (int i = 0; i < 10; ++i)
        fixture.frame(0.5f);
    EXPECT_EQ(world.getWorldMilliseconds(), 0u);
    EXPECT_EQ(world.getRealMilliseconds(), 0u);
    EXPECT_EQ(text("clock"), "");
}

// Hours have no leading zero and the milliseconds are printed as four digits, so 42 ms reads
// ".0042". A full second from 23:59:59 on day 3 rolls over to Day 4 0:00:00.0000.
TEST(WorldClock, TimeTexts)
{
    struct Case
    {
        unsigned day, hour, minute, second;
        float advanceMs; // at scale 1
        std::string time, timeWithMs, withDay, withDaySeconds, withDayAll;
    };
    const Case cases[] = {
        {0, 13, 5, 9, 42.0f, "13:05:09", "13:05:09.0042", "Day 0 13:05", "Day 0 13:05:09",
         "Day 0 13:05:09.0042"},
        {0, 0, 0, 0, 500.0f, "0:00:00", "0:00:00.0500", "Day 0 0:00", "Day 0 0:00:00",
         "Day 0 0:00:00.0500"},
        {0, 0, 0, 0, 7.0f, "0:00:00", "0:00:00.0007", "Day 0 0:00", "Day 0 0:00:00",
         "Day 0 0:00:00.0007"},
        {3, 23, 59, 59, 999.0f, "23:59:59", "23:59:59.0999", "Day 3 23:59", "Day 3 23:59:59",
         "Day 3 23:59:59.0999"},
        {3, 23, 59, 59, 1000.0f, "0:00:00", "0:00:00.0000", "Day 4 0:00", "Day 4 0:00:00",
         "Day 4 0:00:00.0000"},
        {1, 9, 7, 3, 0.0f, "9:07:03", "9:07:03.0000", "Day 1 9:07", "Day 1 9:07:03",
         "Day 1 9:07:03.0000"},
    };
    for (const Case& c : cases) {
        WorldFixture fixture;
        WorldManager& world = fixture.world();
        world.setSpeed(1.0f);
        world.start(c.day, c.hour, c.minute, c.second);
        // A case with no advance runs no frame at all, so the clock shows the start time exactly.
        if (c.advanceMs > 0.0f)
            fixture.frame(c.advanceMs / 1000.0f);
        EXPECT_EQ(world.getTimeStr(false), c.time);
        EXPECT_EQ(world.getTimeStr(true), c.timeWithMs);
        EXPECT_EQ(world.getTimeWithDayStr(false, false), c.withDay);
        EXPECT_EQ(world.getTimeWithDayStr(true, false), c.withDaySeconds);
        EXPECT_EQ(world.getTimeWithDayStr(true, true), c.withDayAll);
        // Each case makes its own fixture and destroys the world manager at its end, so no clock
        // state reaches the next case.
        WorldManager::destroySingleton();
    }
}

// 18:00 is 0.75 of a day, and the 900 ms added by the frame do not count, so the fraction stays
// exactly 0.75.
TEST(WorldClock, TimeOfDayIsTheFractionOfTheDayWithoutMilliseconds)
{
    WorldFixture fixture;
    WorldManager& world = fixture.world();
    world.setSpeed(1.0f);
    world.start(2, 18, 0, 0);
    fixture.frame(0.9f);
    EXPECT_FLOAT_EQ(world.getTimeOfDay(), 0.75f);
}

TEST(WorldClock, TheWorldClockDoesNotWrapAfterAnHourOfPlay)
{
    WorldFixture fixture;
    WorldManager& world = fixture.world();
    world.start(0, 21, 0, 0);
    for (int i = 0; i < 3700; ++i) // a little over an hour at one frame a second
        fixture.frame(1.0f);
    // 3700 s x 1200 = 51 days 9 hours 20 minutes after 21:00 on day 0
    // (well past the 2^32 ms at which a 32-bit clock wraps).
    EXPECT_EQ(world.getTimeWithDayStr(true, false), "Day 52 6:20:00");
    // 3700 × 1200 × 1000 = 4,440,000,000 ms, so the expected value is built in unsigned long long.
    EXPECT_EQ(world.getTimeSinceStart(), 3700ull * 1200 * 1000);
    EXPECT_EQ(world.getRealMilliseconds(), 3700000u);
}

// 2000 frames of 0.5 ms must add up to about 1000 ms, which only happens if the part of a
// millisecond left over from each frame is carried into the next. The lower bounds allow 1 ms less
// because the float frame times sum slightly short.
TEST(WorldClock, TheRealClockCarriesItsFraction)
{
    struct Case
    {
        float dt;
        int frames;
        std::uint64_t atLeast, atMost;
    };
    const Case cases[] = {
        {0.0005f, 2000, 999, 1000},     // frames under a millisecond
        {1.0f / 144.0f, 1440, 9999, 10000},
        {1.0f / 60.0f, 600, 9999, 10000},
        {1.0f / 30.0f, 300, 9999, 10000},
    };
    for (const Case& c : cases) {
        WorldFixture fixture;
        WorldManager& world = fixture.world();
        world.start(0, 0, 0, 0);
        for (int i = 0; i < c.frames; ++i)
            fixture.frame(c.dt);
        EXPECT_GE(world.getRealMilliseconds(), c.atLeast) << c.dt;
        EXPECT_LE(world.getRealMilliseconds(), c.atMost) << c.dt;
        // The world clock keeps its fraction too: 1200 x the real time.
        EXPECT_NEAR(double(world.getTimeSinceStart()), double(c.atMost) * 1200.0, 1200.0 * 2)
            << c.dt;
        // Destroyed at the end of each case, so every case starts its clocks from zero.
        WorldManager::destroySingleton();
    }
}

// A negative speed is stored as 1, while 0 and large speeds are kept. The text shows only the
// whole part, so 2.7 is shown as "2x". Night speed is 600 and day speed 1200.
TEST(WorldClock, SpeedStoresTheScaleAndShowsIt)
{
    struct Case
    {
        float set, stored;
        const char* shown;
    };
    const Case cases[] = {
        {-3.0f, 1.0f, "Speed: 1x"},
        {2.7f, 2.7f, "Speed: 2x"},
        {0.0f, 0.0f, "Speed: 0x"},
        {1200.0f, 1200.0f, "Speed: 1200x"},
    };
    WorldFixture fixture;
    WorldManager& world = fixture.world();
    for (const Case& c : cases) {
        world.setSpeed(c.set);
        EXPECT_FLOAT_EQ(world.getSpeed(), c.stored);
        EXPECT_EQ(text("speed"), c.shown);
    }
    world.setNightSpeed();
    EXPECT_FLOAT_EQ(world.getSpeed(), 600.0f);
    world.setDaySpeed();
    EXPECT_FLOAT_EQ(world.getSpeed(), 1200.0f);
}

// At speed 0 the world clock stays at 8:00:00.0000 while the real clock still counts 2000 ms.
TEST(WorldClock, SpeedZeroStopsTheWorldClockButNotTheRealOne)
{
    WorldFixture fixture;
    WorldManager& world = fixture.world();
    world.start(0, 8, 0, 0);
    world.setSpeed(0.0f);
    fixture.frame(2.0f);
    EXPECT_EQ(world.getTimeStr(true), "8:00:00.0000");
    EXPECT_EQ(world.getRealMilliseconds(), 2000u);
}

// The clock text is written only on every fifth call. Frames of 60 s at speed 1 each move a whole
// minute, so the text, which shows minutes, must change on the fifth frame and on no earlier one.
TEST(WorldClock, ThePassShowsTheClockEveryFifthCall)
{
    WorldFixture fixture;
    WorldManager& world = fixture.world();
    world.setSpeed(1.0f);
    world.start(0, 6, 0, 0);
    // Hidden by hand so that the test can see the pass make the clock visible again.
    GUIManager::getSingleton().getTextElement("clock")->visible_ = false;
    fixture.toNextPass(30.0f);
    EXPECT_TRUE(GUIManager::getSingleton().getTextElement("clock")->visible_);
    EXPECT_EQ(text("clock"), world.getTimeWithDayStr(false, false));
    // The next four calls leave the text alone.
    const std::string shown = text("clock");
    for (int i = 0; i < 4; ++i)
        fixture.frame(60.0f);
    EXPECT_EQ(text("clock"), shown);
    fixture.frame(60.0f);
    EXPECT_NE(text("clock"), shown);
    EXPECT_EQ(text("clock"), world.getTimeWithDayStr(false, false));
}

// `run` returns an empty string when a chunk runs without error, and `lua` returns the value of an
// expression as text.
TEST(WorldClock, ScriptsReachTheClockThroughTheInstance)
{
    WorldFixture fixture;
    fixture.world();
    EXPECT_EQ(fixture.run("WorldManager.instance:setSpeed(2.5)"), "");
    EXPECT_EQ(fixture.lua("WorldManager.instance:getSpeed()"), "2.5");
    EXPECT_EQ(fixture.run("WorldManager.instance:start(1, 7, 30, 15)"), "");
    EXPECT_EQ(fixture.lua("WorldManager.instance:getTimeWithDayStr(true, false)"), "Day 1 7:30:15");
}
