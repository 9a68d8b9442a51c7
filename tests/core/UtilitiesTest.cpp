/*
 * Checks the shared helpers: number-to-text, strict and lenient number parsing, a sign-extending
 * 16-bit AND, vector length limiting, degree-based rotations, a singleton millisecond clock whose
 * source can be swapped, and a process-wide scene manager pointer. The timer and the scene manager
 * pointer are global state that lasts across tests in one process.
 */
#include "core/GlobalSceneManager.h"
#include "core/GlobalTimer.h"
#include "core/Utilities.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <climits>

using namespace Wyrmhollow;

TEST(Utilities, ToStringWritesPlainDecimal)
{
    EXPECT_EQ(toString(0), "0");
    EXPECT_EQ(toString(42), "42");
    EXPECT_EQ(toString(-7), "-7");
    EXPECT_EQ(toString(1234567), "1234567");
    // INT_MIN has no positive counterpart in int, so this case checks that the most negative value
    // still prints in full.
    EXPECT_EQ(toString(INT_MIN), "-2147483648");
}

TEST(Utilities, FromStringAcceptsExactlyOneNumber)
{
    struct Case
    {
        const char* text;
        bool asInt;
        int intValue; // checked when asInt
        bool asFloat;
        float floatValue; // checked when asFloat
    };
    // Each row says whether the text, with surrounding whitespace ignored, reads as exactly one
    // int and as exactly one float. "3.5" fails as an int because ".5" is left over, and "010" is
    // decimal ten, not octal.
    const Case cases[] = {
        {"42", true, 42, true, 42.0f},
        {"  42  ", true, 42, true, 42.0f},
        {"\t-17\n", true, -17, true, -17.0f},
        {"3.5", false, 0, true, 3.5f},
        {"42abc", false, 0, false, 0},
        {"42 7", false, 0, false, 0},
        {"", false, 0, false, 0},
        {"abc", false, 0, false, 0},
        {"1e3", false, 0, true, 1000.0f},
        {"010", true, 10, true, 10.0f},
    };
    for (const Case& c : cases) {
        // Both outputs start at -1, so a value that was never written would show up in the checks.
        int i = -1;
        float f = -1;
        EXPECT_EQ(fromString(c.text, i), c.asInt) << '"' << c.text << '"';
        if (c.asInt) {
            EXPECT_EQ(i, c.intValue) << '"' << c.text << '"';
        }
        EXPECT_EQ(fromString(c.text, f), c.asFloat) << '"' << c.text << '"';
        if (c.asFloat) {
            EXPECT_FLOAT_EQ(f, c.floatValue) << '"' << c.text << '"';
        }
    }
    // The out-parameter holds what the stream read, even when the result is false.
    int leading = 0;
    // The stream reads 3 and stops at the '.', so the result is false but 3 has already been
    // stored.
    EXPECT_FALSE(fromString("3.5", leading));
    EXPECT_EQ(leading, 3);
    float duration = 0;
    EXPECT_FALSE(fromString("1500.9ms", duration));
    EXPECT_FLOAT_EQ(duration, 1500.9f);
}

TEST(Utilities, ParsesDecimalNumbersOnly)
{
    struct Case
    {
        const char* text;
        int value;
    };
    // Parsing takes a leading decimal number and ignores the rest, so "0x10" gives 0. Text with no
    // number gives the default 0, and values out of range clamp: 2147483648 becomes INT_MAX.
    const Case ints[] = {{"010", 10},       {"0800", 800},  {"0x10", 0},
                         {"12abc", 12},     {" -5", -5},    {"+7", 7},
                         {"abc", 0},        {"", 0},        {"2147483648", INT_MAX},
                         {"-2147483649", INT_MIN}};
    for (const Case& c : ints)
        EXPECT_EQ(parseDecimalInt(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(parseDecimalInt("none", -1), -1);
    EXPECT_EQ(parseDecimalInt("0", -1), 0);

    EXPECT_FLOAT_EQ(parseDecimalReal("2.25"), 2.25f);
    EXPECT_FLOAT_EQ(parseDecimalReal(" -0.5x"), -0.5f);
    EXPECT_FLOAT_EQ(parseDecimalReal("1e2"), 100.0f);
    // "nan" and "inf" are not accepted as numbers, so the default 0 comes back.
    EXPECT_EQ(parseDecimalReal("nan"), 0.0f);
    EXPECT_EQ(parseDecimalReal("inf"), 0.0f);
    EXPECT_EQ(parseDecimalReal("x", 1.5f), 1.5f);
}

TEST(Utilities, BitwiseAndSignExtendsSixteenBitArguments)
{
    struct Case
    {
        short a, b;
        int result;
    };
    // Both shorts are sign-extended before the AND: 40000 stored as a short is 40000-65536 =
    // -25536, and ANDing it with -1 keeps -25536.
    const Case cases[] = {
        {-1, 5, 5},
        {-1, -1, -1},
        {0x7FFF, 0x00F0, 0x00F0},
        {static_cast<short>(0x8000), -1, -32768},
        {static_cast<short>(40000), -1, -25536},
        {0x0300, 0x0100, 0x0100},
        {0x0200, 0x0100, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bitwiseAnd(c.a, c.b), c.result) << c.a << " & " << c.b;
}

TEST(Utilities, TruncateVectorLimitsTheLength)
{
    Ogre::Vector3 v(3, 4, 0);
    // The vector (3,4,0) has length 5; limiting it to 2.5 scales it by 0.5, giving (1.5,2,0).
    truncateVector(v, 2.5f);
    EXPECT_TRUE(v.positionEquals(Ogre::Vector3(1.5f, 2.0f, 0.0f), 1e-5f)) << v;

    Ogre::Vector3 same(3, 4, 0);
    // A length equal to the limit leaves the vector exactly as it was.
    truncateVector(same, 5.0f);
    EXPECT_EQ(same, Ogre::Vector3(3, 4, 0));

    Ogre::Vector3 zero(0, 0, 0);
    // A zero vector must stay exactly zero.
    truncateVector(zero, 1.0f);
    EXPECT_EQ(zero, Ogre::Vector3::ZERO);
}

TEST(Utilities, RotationQuaternionRotatesByDegreesAboutTheAxis)
{
    const Ogre::Quaternion q = RotationQuaternion(90, Ogre::Vector3::UNIT_Y);
    // A turn of 90 degrees about +Y takes +X to -Z.
    EXPECT_TRUE((q * Ogre::Vector3::UNIT_X).positionEquals(-Ogre::Vector3::UNIT_Z, 1e-5f));
    const Ogre::Quaternion expected(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(q[i], expected[i]);
    // The axis is taken as given, not normalised.
    const Ogre::Quaternion scaled = RotationQuaternion(180, Ogre::Vector3(0, 2, 0));
    EXPECT_NEAR(scaled.y, 2.0f, 1e-5f);
    EXPECT_NEAR(scaled.w, 0.0f, 1e-5f);
}

TEST(GlobalTimer, CountsMillisecondsFromFirstUse)
{
    GlobalTimer& timer = GlobalTimer::getSingleton();
    EXPECT_EQ(&timer, &GlobalTimer::getSingleton());
    const unsigned int first = timer.getMilliseconds();
    Ogre::Timer wait;
    // Busy-waits 20 ms on a separate timer.
    while (wait.getMilliseconds() < 20) {
    }
    EXPECT_GE(timer.getMilliseconds(), first + 20);
}

// A game driven frame by frame reads its own clock; without it the readings
// go back to the process's time, which never stood still meanwhile.
TEST(GlobalTimer, ReadsASetClockUntilItIsTakenAway)
{
    GlobalTimer& timer = GlobalTimer::getSingleton();
    const unsigned int before = timer.getMilliseconds();
    unsigned int gameTime = 7;
    // While a clock is set, its values come back unchanged, even 4000000000, which exceeds INT_MAX
    // but fits in unsigned.
    timer.setClock([&gameTime] { return gameTime; });
    EXPECT_EQ(timer.getMilliseconds(), 7u);
    gameTime = 4000000000u;
    EXPECT_EQ(timer.getMilliseconds(), 4000000000u);
    timer.setClock(nullptr);
    // After the clock is removed, readings come from process time again: no earlier than before
    // and far below the game clock's value.
    const unsigned int after = timer.getMilliseconds();
    EXPECT_GE(after, before);
    EXPECT_LT(after, 4000000000u);
}

TEST(GlobalSceneManager, HoldsThePointerItWasGiven)
{
    // Expects that no earlier test in this process has set the pointer.
    EXPECT_EQ(getGlobalSceneManager(), nullptr);
    // The pointer is only stored and compared, never dereferenced.
    auto* fake = reinterpret_cast<Ogre::SceneManager*>(0x1234);
    setGlobalSceneManager(fake);
    EXPECT_EQ(getGlobalSceneManager(), fake);
    setGlobalSceneManager(nullptr);
    EXPECT_EQ(getGlobalSceneManager(), nullptr);
}
