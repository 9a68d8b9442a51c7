#pragma once
#include <OgrePrerequisites.h>

#include <string>

namespace Wyrmhollow {

// Decimal text of a number, as a standard output string stream writes it.
// Throws std::runtime_error("Cannot convert given number to string") when the
// stream fails.
std::string toString(int value);

// Reads one number from the text with a standard input string stream (leading
// white space skipped). True only when a number was read and no further
// white-space-separated token follows it; out receives whatever the stream
// stored either way. Never throws.
bool fromString(const std::string& text, int& out);
bool fromString(const std::string& text, float& out);

// Decimal integer at the start of the text ("010" is ten, "0x10" is zero,
// "12abc" is twelve); text that starts with no number gives fallback.
// Out-of-range numbers give the nearest int. Used for settings and XML
// numbers, which are decimal (Ogre's parser reads octal and hexadecimal).
int parseDecimalInt(const std::string& text, int fallback = 0);

// Decimal real number at the start of the text in single precision; text that
// starts with no number (including "nan" and "inf") gives fallback.
float parseDecimalReal(const std::string& text, float fallback = 0.0f);

// Scales v down to length max when it is longer than that.
void truncateVector(Ogre::Vector3& v, float max);

// Both arguments sign-extended to 32 bits and combined with bitwise AND.
int bitwiseAnd(short a, short b);

// The rotation by the angle in degrees about the axis (not normalised first).
Ogre::Quaternion RotationQuaternion(int degrees, const Ogre::Vector3& axis);

} // namespace Wyrmhollow
