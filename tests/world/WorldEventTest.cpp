// Timed script calls on the world and real clocks.
#include "tests/support/WorldFixture.h"

#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "world/WorldEvent.h"
#include "world/WorldManager.h"

#include <gtest/gtest.h>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::WorldFixture;

namespace {

// At scale 1 a frame of 0.02 s moves the world clock by exactly 20 ms, so
// the fifth-call passes come every 100 world ms.
const float Frame = 0.02f;

// Runs whole 20 ms frames; an amount that is not a multiple of 20 is rounded up, and 1500 ms runs
// 75 frames.
void runFor(WorldFixture& fixture, int milliseconds)
{
    for (int t = 0; t < milliseconds; t += 20)
        fixture.frame(Frame);
}

// At speed 1 from 0:00:00 the world time in milliseconds reads straight off the fired times, e.g.
// "0:00:00.0100" is 100 ms.
WorldManager& startedAtMidnight(WorldFixture& fixture)
{
    WorldManager& world = fixture.world();
    world.setSpeed(1.0f);
    world.start(0, 0, 0, 0);
    return world;
}

} // namespace

// Events run only at the passes every 100 ms, so one due at 0 fires at 100. Repeats are spaced
// from the due time, not from the firing time: with 0.5 s and 3 repeats they are due at 0, 500 and
// 1000. With 0.25 s and 2 repeats the second, due at 250, fires at the pass at 300. A repeat count
// of 0 or 1, or an interval of 0 or less, fires once.
TEST(WorldEvents, RepeatsAndIntervals)
{
    struct Case
    {
        float interval;
        int repeats;
        const char* fired; // after 1.5 s
    };
    const Case cases[] = {
        {0.5f, 3, "A@0:00:00.0100 A@0:00:00.0500 A@0:00:01.0000"},
        {0.25f, 2, "A@0:00:00.0100 A@0:00:00.0300"},
        {0.5f, 1, "A@0:00:00.0100"},
        {0.5f, 0, "A@0:00:00.0100"},
        {0.0f, 3, "A@0:00:00.0100"},
        {-1.0f, 3, "A@0:00:00.0100"},
    };
    for (const Case& c : cases) {
        WorldFixture fixture;
        WorldManager& world = startedAtMidnight(fixture);
        world.setEventAfterDelayFromNow(new WorldEvent("A", nullptr, c.interval, c.repeats), 0);
        runFor(fixture, 1500);
        EXPECT_EQ(fixture.lua("firedText()"), c.fired) << c.interval << " " << c.repeats;
        EXPECT_TRUE(world.getWorldQueue().empty());
        WorldManager::destroySingleton();
    }
}

// The passes at 100 and 200 come before any of the events are due. The pass at 300 runs C, due at
// 210, first, and then A and B, both due at 250, in the order they were set.
TEST(WorldEvents, OneSlotFiresInSchedulingOrderAfterEarlierSlots)
{
    WorldFixture fixture;
    WorldManager& world = startedAtMidnight(fixture);
    world.setEventAbsoluteTime(new WorldEvent("A", nullptr, 0, 1), 0, 0, 0, 0, 250);
    world.setEventAbsoluteTime(new WorldEvent("B", nullptr, 0, 1), 0, 0, 0, 0, 250);
    world.setEventAbsoluteTime(new WorldEvent("C", nullptr, 0, 1), 0, 0, 0, 0, 210);
    runFor(fixture, 200);
    EXPECT_EQ(fixture.lua("firedText()"), "");
    runFor(fixture, 100);
    EXPECT_EQ(fixture.lua("firedText()"), "C@0:00:00.0300 A@0:00:00.0300 B@0:00:00.0300");
}

// An event set from the start before `start` waits in its own queue, and `start` moves it to the
// world queue, 1000 ms after 21:00, where it fires at the pass at 21:00:01.
TEST(WorldEvents, AnEventSetFromTheStartBeforeStartingFiresThatLongAfterIt)
{
    WorldFixture fixture;
    WorldManager& world = fixture.world();
    world.setSpeed(1.0f);
    world.setEventAfterDelayFromStart(new WorldEvent("A", nullptr, 0, 1), 1000);
    world.start(0, 21, 0, 0);
    EXPECT_TRUE(world.getStartRelativeQueue().empty());
    runFor(fixture, 900);
    EXPECT_EQ(fixture.lua("firedText()"), "");
    runFor(fixture, 200);
    EXPECT_EQ(fixture.lua("firedText()"), "A@21:00:01.0000");
}

// After `start` the delay is counted from the start, so after 400 ms the event is already due at
// key 300 and fires at the next pass, at 500.
TEST(WorldEvents, AfterStartingTheDelayFromStartCountsFromTheStart)
{
    WorldFixture fixture;
    WorldManager& world = startedAtMidnight(fixture);
    runFor(fixture, 400);
    world.setEventAfterDelayFromStart(new WorldEvent("A", nullptr, 0, 1), 300);
    EXPECT_EQ(world.getWorldQueue().begin()->first, 300u);
    runFor(fixture, 100);
    EXPECT_EQ(fixture.lua("firedText()"), "A@0:00:00.0500");
}

// The second start clears the world queue but keeps the real one. B is due at 200 real ms, which
// the lagging real clock reaches only after the pass at 200, so B fires at the 300 pass, stamped
// with the new 12:00 clock.
TEST(WorldEvents, ASecondStartDropsOnlyTheWorldTimeEvents)
{
    WorldFixture fixture;
    WorldManager& world = startedAtMidnight(fixture);
    world.setEventAfterDelayFromNow(new WorldEvent("A", nullptr, 0, 1), 200);
    world.setEventAfterRealMilliSecondsFromNow(new WorldEvent("B", nullptr, 0, 1), 200);
    world.start(0, 12, 0, 0);
    EXPECT_TRUE(world.getWorldQueue().empty());
    EXPECT_EQ(world.getRealQueue().size(), 1u);
    runFor(fixture, 400);
    EXPECT_EQ(fixture.lua("firedText()"), "B@12:00:00.0300");
    // The second start made a second set of weather effects.
    EXPECT_EQ(fixture.lua("#weatherCalls > 0"), "true");
}

// A is due at 150 real ms, and the real clock has passed it at the 200 pass. Its repetition goes
// to the world queue at 150 + 1000 = 1150 and fires at the 1200 pass, shown as 0:00:01.0200.
TEST(WorldEvents, RealTimeEventsRunOnTheRealClockAndRepeatOnTheWorldClock)
{
    WorldFixture fixture;
    WorldManager& world = startedAtMidnight(fixture);
    // The real clock lags one ms behind the world here (0.02 s is a little
    // under 20 ms as a float; the world clock rounds it to 20).
    world.setEventAfterRealMilliSecondsFromNow(new WorldEvent("A", nullptr, 1.0f, 2), 150);
    runFor(fixture, 100);
    EXPECT_EQ(fixture.lua("firedText()"), "");
    runFor(fixture, 100);
    EXPECT_EQ(fixture.lua("firedText()"), "A@0:00:00.0200");
    // The repetition is due at (world 0 + 150) + 1000, on the world clock.
    ASSERT_EQ(world.getWorldQueue().size(), 1u);
    EXPECT_EQ(world.getWorldQueue().begin()->first, 1150u);
    EXPECT_TRUE(world.getRealQueue().empty());
    runFor(fixture, 1000);
    EXPECT_EQ(fixture.lua("firedText()"), "A@0:00:00.0200 A@0:00:01.0200");
}

// All three firings happen in the single pass at 100 and the queue ends empty, so the copies
// queued at key 50 while it is being run are still run in that pass.
TEST(WorldEvents, CopiesQueuedAtTheSlotBeingRunAreNotLost)
{
    WorldFixture fixture;
    WorldManager& world = startedAtMidnight(fixture);
    // 0.1 ms apart: every repetition lands on the key that is being run.
    world.setEventAbsoluteTime(new WorldEvent("A", nullptr, 0.0001f, 3), 0, 0, 0, 0, 50);
    runFor(fixture, 100);
    EXPECT_EQ(fixture.lua("firedText()"), "A@0:00:00.0100 A@0:00:00.0100 A@0:00:00.0100");
    EXPECT_TRUE(world.getWorldQueue().empty());
}

// The negative delays fire at the first pass, and C is listed before A although it was set after
// it. The 5,000,000,000 ms delay keeps its full key and stays queued.
TEST(WorldEvents, ScriptDelaysNeverWrapIntoTheFarPastOrFuture)
{
    WorldFixture fixture;
    startedAtMidnight(fixture);
    // A negative delay is due now; one past 2^32 ms is far away.
    EXPECT_EQ(fixture.run("local wm = WorldManager.instance\n"
                          "wm:setEventAfterDelayFromNow(WorldEvent('A', nil, 0, 1), -5)\n"
                          "wm:setEventAfterDelayFromNow(WorldEvent('B', nil, 0, 1), 5000000000)\n"
                          "wm:setEventAfterRealMilliSecondsFromNow(WorldEvent('C', nil, 0, 1), -1)"),
              "");
    runFor(fixture, 1000);
    EXPECT_EQ(fixture.lua("firedText()"), "C@0:00:00.0100 A@0:00:00.0100");
    ASSERT_EQ(WorldManager::getSingleton().getWorldQueue().size(), 1u);
    EXPECT_EQ(WorldManager::getSingleton().getWorldQueue().begin()->first, 5000000000ull);
}

// The kept object's id is shown after the "#". B's three firings, due at 0, 50 and 100, are each
// skipped with a log line naming object 1, so a skipped firing still uses up a repeat.
TEST(WorldEvents, TheEventPassesItsObjectAndSkipsADeletedOne)
{
    WorldFixture fixture;
    WorldManager& world = startedAtMidnight(fixture);
    GameObject* kept = fixture.object(Ogre::Vector3::ZERO);
    GameObject* deleted = fixture.object(Ogre::Vector3::ZERO);
    world.setEventAfterDelayFromNow(new WorldEvent("A", kept, 0, 1), 0);
    world.setEventAfterDelayFromNow(new WorldEvent("B", deleted, 0.05f, 3), 0);
    ObjectManager::getSingleton().destroyObject(deleted->getID());
    runFor(fixture, 300);
    EXPECT_EQ(fixture.lua("firedText()"), "A#0@0:00:00.0100");
    EXPECT_EQ(fixture.gameLog().count("LUA: World event B skipped: its object 1 no longer exists"),
              3u);
}

// Each of the two firings logs a run-time error naming the function, and both still count, since
// the queue ends empty.
TEST(WorldEvents, AMissingFunctionIsLoggedAndCountsAsFired)
{
    WorldFixture fixture;
    WorldManager& world = startedAtMidnight(fixture);
    world.setEventAfterDelayFromNow(new WorldEvent("NoSuchFunction", nullptr, 0.1f, 2), 0);
    runFor(fixture, 500);
    size_t errors = 0;
    for (const std::string& line : fixture.gameLog().lines())
        errors += line.rfind("LUA: ERROR: Script run-time error in NoSuchFunction, reason: ", 0) == 0;
    EXPECT_EQ(errors, 2u);
    EXPECT_TRUE(world.getWorldQueue().empty());
}

// The event is made in Lua and has no Lua reference left once it is scheduled, yet it survives a
// full garbage collection and fires at the 100 ms pass.
TEST(WorldEvents, ScriptEventsAreAdoptedByTheManager)
{
    WorldFixture fixture;
    startedAtMidnight(fixture);
    EXPECT_EQ(fixture.run("WorldManager.instance:setEventAbsoluteTime(WorldEvent('A', nil, 0, 1), "
                          "0, 0, 0, 0, 100)\n"
                          "collectgarbage('collect')"),
              "");
    runFor(fixture, 200);
    EXPECT_EQ(fixture.lua("firedText()"), "A@0:00:00.0100");
}
