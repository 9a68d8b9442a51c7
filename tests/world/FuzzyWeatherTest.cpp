// Fuzzy values, curves, operators and converters, and the weather pass.
#include "tests/support/WorldFixture.h"

#include "world/FuzzyFunctions.h"
#include "world/FuzzySet.h"
#include "world/FuzzyValue.h"
#include "world/WeatherEffect.h"
#include "world/WorldManager.h"

#include <OgreException.h>
#include <OgreSceneManager.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Weather;
using Wyrmhollow::Testing::WorldFixture;

// Each value goes through both the constructor and setValue, and both are expected to clamp into
// [0, 1]: 1.5 holds 1, -0.2 holds 0, NaN holds 0 and infinity holds 1.
TEST(Fuzzy, EveryValueIsClampedToTheUnitRange)
{
    const struct
    {
        float given, held;
    } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.3f, 0.3f}, {1.0f, 1.0f}, {0.0f, 0.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                 {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(FuzzyValue(c.given).getValue(), c.held) << c.given;
        FuzzyValue set(0.5f);
        set.setValue(c.given);
        EXPECT_EQ(set.getValue(), c.held) << c.given;
    }
}

TEST(Fuzzy, MembershipIsABumpBetweenTheRiseAndFallCentres)
{
    const struct
    {
        float x, membership;
    } cases[] = {{0.5f, 0.982f}, {0.3f, 0.368f}, {0.7f, 0.368f}, {0.0f, 0.0f}, {1.0f, 0.0f}};
    WeatherEffect effect("SunHeight", "");
    effect.addValue("LIGHT", 0.3f, 20.0f, 0.7f, 20.0f);
    for (const auto& c : cases) {
        // The input is the effect's absolute value, and memberships are refreshed only by
        // evaluateValues, so each setValue is followed by it before getValue is read.
        effect.getAbsoluteValue()->setValue(c.x);
        effect.evaluateValues();
        EXPECT_NEAR(effect.getValue("LIGHT")->getValue(), c.membership, 0.001f) << c.x;
    }
}

TEST(Fuzzy, ASecondCurveUnderOneNameNeverLowersTheMembership)
{
    // The same two curves go into one effect under a shared name and into two effects separately,
    // so at each x the combined membership can be compared with the larger of the two single ones.
    WeatherEffect both("E", ""), first("E", ""), second("E", "");
    both.addValue("V", 0.1f, 20.0f, 0.4f, 20.0f);
    both.addValue("V", 0.5f, 10.0f, 0.9f, 30.0f);
    first.addValue("V", 0.1f, 20.0f, 0.4f, 20.0f);
    second.addValue("V", 0.5f, 10.0f, 0.9f, 30.0f);
    FuzzyValue* held = both.getValue("V"); // stays valid and current
    for (int i = 0; i <= 20; ++i) {
        // i / 20 samples 21 points, 0, 0.05, ..., 1, so both ends and all four centres 0.1, 0.4,
        // 0.5 and 0.9 are hit exactly.
        const float x = i / 20.0f;
        for (WeatherEffect* effect : {&both, &first, &second}) {
            effect->getAbsoluteValue()->setValue(x);
            effect->evaluateValues();
        }
        const float a = first.getValue("V")->getValue(), b = second.getValue("V")->getValue();
        EXPECT_FLOAT_EQ(held->getValue(), std::max(a, b)) << x;
    }
    // A copied set carries its whole chain.
    FuzzySet chained("V", 0.1f, 20.0f, 0.4f, 20.0f);
    // chain appends the second set behind the first; at 0.7 the first curve is past its fall
    // centre 0.4, so the compared result depends on the chained set coming through the copy.
    chained.chain(FuzzySet("V", 0.5f, 10.0f, 0.9f, 30.0f));
    FuzzySet copy(chained);
    ASSERT_NE(copy.getNext(), nullptr);
    // A different pointer shows the copy owns its own next set instead of sharing the original's.
    EXPECT_NE(copy.getNext(), chained.getNext());
    EXPECT_FLOAT_EQ(copy.evaluate(0.7f).getValue(), chained.evaluate(0.7f).getValue());
}

// The operators return references, so comparing addresses shows which operand came back: AND the
// smaller, OR the larger, and for equal values both return the second argument.
TEST(Fuzzy, OperatorsReturnAnOperandAndTiesReturnTheSecond)
{
    FuzzyValue low(0.3f), high(0.7f), same1(0.5f), same2(0.5f);
    EXPECT_EQ(&fAND(low, high), &low);
    EXPECT_EQ(&fAND(high, low), &low);
    EXPECT_EQ(&fOR(low, high), &high);
    EXPECT_EQ(&fOR(high, low), &high);
    EXPECT_EQ(&fAND(same1, same2), &same2);
    EXPECT_EQ(&fOR(same1, same2), &same2);
    FuzzyValue quarter(0.25f);
    // fNOT works in place: quarter itself becomes 1 - 0.25 = 0.75 and is the object returned.
    EXPECT_EQ(&fNOT(quarter), &quarter);
    EXPECT_FLOAT_EQ(quarter.getValue(), 0.75f);
}

TEST(Fuzzy, Converters)
{
    // 450 degrees wraps to 90, a quarter turn, giving 0.25; 720 is two whole turns and gives 0,
    // and -90 and infinity are also expected to give 0.
    EXPECT_FLOAT_EQ(cDir2Value(450.0f).getValue(), 0.25f);
    EXPECT_FLOAT_EQ(cDir2Value(720.0f).getValue(), 0.0f);
    EXPECT_FLOAT_EQ(cDir2Value(-90.0f).getValue(), 0.0f);
    EXPECT_FLOAT_EQ(cDir2Value(std::numeric_limits<float>::infinity()).getValue(), 0.0f);
    EXPECT_FLOAT_EQ(cValue2Dir(FuzzyValue(1.0f)), 0.0f);
    // Half a turn is 180; 0.3337 is expected to give exactly 120, not the raw product 0.3337 × 360
    // = 120.13.
    EXPECT_FLOAT_EQ(cValue2Dir(FuzzyValue(0.5f)), 180.0f);
    EXPECT_FLOAT_EQ(cValue2Dir(FuzzyValue(0.3337f)), 120.0f);
    // The height pairs fit 0.5 at 0 degrees and 180 degrees per unit: 0.25 maps to -45, and -120
    // would fall below 0, so it clamps.
    EXPECT_FLOAT_EQ(cAngleHeight2Value(0.0f).getValue(), 0.5f);
    EXPECT_FLOAT_EQ(cAngleHeight2Value(-120.0f).getValue(), 0.0f);
    EXPECT_FLOAT_EQ(cValue2AngleHeight(FuzzyValue(0.25f)), -45.0f);
    // 21:00 is 21 / 24 = 0.875 of a day; hour 30 lies past the day and clamps to 1.
    EXPECT_FLOAT_EQ(cTime2Value(21, 0, 0).getValue(), 0.875f);
    EXPECT_FLOAT_EQ(cTime2Value(30, 0, 0).getValue(), 1.0f);
    const struct
    {
        float value;
        int hour, minute, second;
    } times[] = {{0.875f, 21, 0, 0}, {1.0f, 0, 0, 0}, {0.0f, 0, 0, 0}, {0.5f, 12, 0, 0}};
    for (const auto& t : times) {
        // Outputs start at -1 so an output left unwritten fails; 1.0 is expected to read back as
        // midnight, the same as 0.0.
        int h = -1, m = -1, s = -1;
        cValue2Time(FuzzyValue(t.value), h, m, s);
        EXPECT_EQ(h, t.hour) << t.value;
        EXPECT_EQ(m, t.minute) << t.value;
        EXPECT_EQ(s, t.second) << t.value;
    }
}

TEST(Fuzzy, UnknownNamesThrowNamingTheEffect)
{
    // The message carries the effect's own name, here Rain, and FAIL is only reached if the lookup
    // returns instead of throwing.
    WeatherEffect effect("Rain", "");
    try {
        effect.getValue("HEAVY");
        FAIL();
    } catch (const Ogre::Exception& e) {
        EXPECT_EQ(e.getDescription(), "Rain: tried to find not existing value named HEAVY!");
        EXPECT_EQ(e.getSource(), "WeatherEffect");
    }
    try {
        effect.getColourValue("Sky");
        FAIL();
    } catch (const Ogre::Exception& e) {
        EXPECT_EQ(e.getDescription(), "Rain: tried to get invalid colour value Sky!");
    }
}

TEST(Weather, AmbientColourTable)
{
    const struct
    {
        Ogre::ColourValue sky;
        float light, twilight, dark;
        Ogre::ColourValue ambient;
    } cases[] = {
        {Ogre::ColourValue(0.5f, 0.5f, 0.6f, 1.0f), 0, 0, 1, Ogre::ColourValue(0.2f, 0.2f, 0.3f, 0.0f)},
        {Ogre::ColourValue(0.5f, 0.5f, 0.6f, 1.0f), 1, 0, 0, Ogre::ColourValue(0.5f, 0.5f, 0.6f, 1.0f)},
        {Ogre::ColourValue(1.0f, 1.0f, 1.0f, 1.0f), 1, 0, 0, Ogre::ColourValue(0.75f, 0.7f, 0.75f, 1.0f)},
        {Ogre::ColourValue(0.5f, 0.5f, 0.6f, 0.5f), 0.5f, 1, 0, Ogre::ColourValue(0.65f, 0.65f, 0.25f, 0.25f)},
        {Ogre::ColourValue(0.0f, 0.0f, 0.0f, 1.0f), 0, 0, 0, Ogre::ColourValue(0.2f, 0.2f, 0.25f, 0.0f)},
    };
    // In every row the expected alpha is the light weight times the sky alpha, e.g. 0.5 × 0.5 =
    // 0.25, and full light on the (0.5, 0.5, 0.6) sky returns that sky unchanged.
    for (const auto& c : cases) {
        const Ogre::ColourValue got =
            WorldManager::weatherColour(c.sky, c.light, c.twilight, c.dark);
        EXPECT_NEAR(got.r, c.ambient.r, 1e-5f);
        EXPECT_NEAR(got.g, c.ambient.g, 1e-5f);
        EXPECT_NEAR(got.b, c.ambient.b, 1e-5f);
        EXPECT_NEAR(got.a, c.ambient.a, 1e-5f);
    }
}

TEST(Weather, ThePassFeedsTheTimeOfDayRunsTheEffectsAndLightsTheScene)
{
    WorldFixture fixture;
    WorldManager& world = fixture.world();
    world.start(0, 0, 0, 0); // midnight: dark
    fixture.toNextPass(0.01f);
    // After the pass the TimeOfDay effect's input equals the world clock's time of day, so the
    // pass copies the clock into that effect.
    EXPECT_FLOAT_EQ(world.getWeatherEffect("TimeOfDay")->getAbsoluteValue()->getValue(),
                    world.getTimeOfDay());
    // The scripts saw dt x scale seconds.
    EXPECT_EQ(fixture.lua("weatherCalls[1]"), "TimeOfDay:12");
    Ogre::ColourValue ambient = fixture.sceneManager()->getAmbientLight();
    // Midnight matches the pure-dark row of the ambient table: red 0.2, blue 0.3.
    EXPECT_NEAR(ambient.b, 0.3f, 0.01f);
    EXPECT_NEAR(ambient.r, 0.2f, 1e-5f);

    // getSingleton is the same world the fixture owns, so this restarts it at noon.
    WorldManager::getSingleton().start(0, 12, 0, 0); // noon: LIGHT 0.982 of the sky colour
    fixture.toNextPass(0.01f);
    ambient = fixture.sceneManager()->getAmbientLight();
    EXPECT_NEAR(ambient.r, 0.5f * 0.982f, 0.001f);
    EXPECT_NEAR(ambient.b, 0.6f * 0.982f, 0.001f);
}

TEST(Weather, EffectLookupFindsTheFirstAndReportsAMissingOne)
{
    WorldFixture fixture;
    WorldManager& world = fixture.world();
    // Two effects share the name Fog; lookup is expected to return the one added first, and a
    // missing name throws with source WeatherManager.
    WeatherEffect* first = world.addNewWeatherEffect("Fog", "UpdateFog");
    world.addNewWeatherEffect("Fog", "Other");
    EXPECT_EQ(world.getWeatherEffect("Fog"), first);
    try {
        world.getWeatherEffect("Snow");
        FAIL();
    } catch (const Ogre::Exception& e) {
        EXPECT_EQ(e.getDescription(), "WeatherEffect Snow not found!");
        EXPECT_EQ(e.getSource(), "WeatherManager");
    }
}

TEST(Weather, ScriptsUseFuzzyValuesAndEffects)
{
    WorldFixture fixture;
    fixture.world();
    // run returns an empty string when the chunk executes without error and error text otherwise,
    // which the CALM lookup at the end relies on.
    EXPECT_EQ(fixture.run("a = Fuzzy(0.3) b = Fuzzy(0.7) c = Fuzzy(1.5) d = Fuzzy(a)\n"
                          "fNOT(d)\n"
                          "h, m, s = 5, 6, 7\n"
                          "cValue2Time(cTime2Value(21, 0, 0), h, m, s)\n"
                          "e = WorldManager.instance:addNewWeatherEffect('Wind', 'UpdateWind')\n"
                          "e:addValue('STRONG', 0.3, 20, 0.7, 20)\n"
                          "e:setAbsoluteValue(Fuzzy(0.5))\n"
                          "e:setColourValue('Gust', ColourValue(0.1, 0.2, 0.3, 1))\n"),
              "");
    // fAND and fOR pick operands in Lua the same way as in C++: a holds 0.3 and b 0.7.
    EXPECT_EQ(fixture.lua("fAND(a, b):getValue() == a:getValue()"), "true");
    EXPECT_EQ(fixture.lua("fOR(a, b):getValue() == b:getValue()"), "true");
    // Fuzzy(1.5) is clamped to 1 in scripts as in C++.
    EXPECT_EQ(fixture.lua("c:getValue()"), "1");
    EXPECT_EQ(fixture.lua("d:getValue() == Fuzzy(0.7):getValue()"), "true");
    EXPECT_EQ(fixture.lua("a:getValue() == Fuzzy(0.3):getValue()"), "true"); // the copy changed
    EXPECT_EQ(fixture.lua("h .. m .. s"), "567"); // results do not come back
    // 450 wraps to 0.25 and converts back to 90, one whole turn lost.
    EXPECT_EQ(fixture.lua("cValue2Dir(cDir2Value(450))"), "90");
    EXPECT_EQ(fixture.lua("e:getName()"), "Wind");
    // Zero, although input 0.5 would give about 0.982 on this curve, so setAbsoluteValue alone
    // does not evaluate the memberships.
    EXPECT_EQ(fixture.lua("e:getValue('STRONG'):getValue()"), "0");
    EXPECT_EQ(fixture.lua("e:getAbsoluteValue():getValue()"), "0.5");
    EXPECT_EQ(fixture.lua("e:getColourValue('Gust').b == ColourValue(0.1, 0.2, 0.3, 1).b"),
              "true");
    // A missing value name throws in C++, and from Lua it surfaces as a non-empty error from run.
    EXPECT_NE(fixture.run("e:getValue('CALM')"), "");
}
