/*
 * Fuzzy operators that pick one operand by its value, and linear conversions between compass
 * directions, elevations, times of day and fuzzy values.
 */
#include "world/FuzzyFunctions.h"

#include <cmath>

namespace Wyrmhollow::Weather {

FuzzyValue& fAND(FuzzyValue& a, FuzzyValue& b)
{
    return a.getValue() < b.getValue() ? a : b;
}

FuzzyValue& fOR(FuzzyValue& a, FuzzyValue& b)
{
    return a.getValue() > b.getValue() ? a : b;
}

FuzzyValue& fNOT(FuzzyValue& a)
{
    a.setValue(1.0f - a.getValue());
    return a;
}

FuzzyValue cDir2Value(float degrees)
{
    if (!std::isfinite(degrees)) // whole turns cannot be taken off an endless angle
        return FuzzyValue(0.0f);
    // Whole turns are dropped, so 450 degrees gives 0.25 and 360 gives 0.
    if (degrees >= 360.0f)
        degrees = std::fmod(degrees, 360.0f);
    return FuzzyValue(degrees / 360.0f);
}

float cValue2Dir(FuzzyValue value)
{
    int degrees = static_cast<int>(value.getValue() * 360.0f);
    return degrees == 360 ? 0.0f : static_cast<float>(degrees);
}

FuzzyValue cAngleHeight2Value(float angle)
{
    // Maps -90 to 0, 0 to 0.5 and 90 to 1.
    return FuzzyValue((angle + 90.0f) / 180.0f);
}

float cValue2AngleHeight(FuzzyValue value)
{
    return value.getValue() * 180.0f - 90.0f;
}

FuzzyValue cTime2Value(int hour, int minute, int second)
{
    return FuzzyValue(static_cast<float>(hour * 3600 + minute * 60 + second) / 86400.0f);
}

void cValue2Time(FuzzyValue value, int& hour, int& minute, int& second)
{
    // Truncates to whole seconds, so 0.75 gives 64800 s, which is 18:00:00.
    const int s = static_cast<int>(value.getValue() * 86400.0f);
    hour = s / 3600;
    minute = (s / 60) % 60;
    second = s % 60;
    if (hour == 24)
        hour = 0;
}

} // namespace Wyrmhollow::Weather
