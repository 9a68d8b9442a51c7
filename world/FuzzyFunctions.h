#pragma once
#include "world/FuzzyValue.h"

namespace Wyrmhollow::Weather {

// Fuzzy operators: each returns one of its operands (by reference).
// The smaller operand; on a tie, b.
FuzzyValue& fAND(FuzzyValue& a, FuzzyValue& b);
// The larger operand; on a tie, b.
FuzzyValue& fOR(FuzzyValue& a, FuzzyValue& b);
// a := 1 - a, in place.
FuzzyValue& fNOT(FuzzyValue& a);

// Conversions between angles, times of day and fuzzy values.
// Degrees of a compass direction, one turn = 1 (negative angles give 0).
FuzzyValue cDir2Value(float degrees);
// Whole degrees; a whole turn gives 0.
float cValue2Dir(FuzzyValue value);
// An elevation from -90 to 90 degrees.
FuzzyValue cAngleHeight2Value(float angle);
float cValue2AngleHeight(FuzzyValue value);
// A time of day as the fraction of a day.
FuzzyValue cTime2Value(int hour, int minute, int second);
// The fraction of a day as hours, minutes and seconds; an hour of 24 gives 0.
void cValue2Time(FuzzyValue value, int& hour, int& minute, int& second);

} // namespace Wyrmhollow::Weather
