/*
 * Converts numbers to and from text through standard string streams, and offers small helpers for
 * Ogre vector length, short bit masks and rotations given in whole degrees.
 */
#include "core/Utilities.h"

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <locale>
#include <sstream>
#include <stdexcept>

namespace Wyrmhollow {

std::string toString(int value)
{
    std::ostringstream stream;
    stream << value;
    if (stream.fail())
        throw std::runtime_error("Cannot convert given number to string");
    return stream.str();
}

namespace {

template <typename T>
bool readWholeNumber(const std::string& text, T& out)
{
    std::istringstream stream(text);
    // The classic locale keeps the decimal point a dot and drops digit grouping, whatever locale
    // the process has set.
    stream.imbue(std::locale::classic());
    stream >> out;
    if (stream.fail())
        return false;
    std::string rest;
    // A second extraction that succeeds means another token follows the number, so "12 x" gives
    // false while "12 " gives true.
    return !(stream >> rest);
}

template <typename T>
T readLeadingNumber(const std::string& text, T fallback)
{
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    T value = fallback;
    stream >> value;
    // On overflow the stream stores the nearest representable value and
    // sets failbit; a text with no number leaves 0.
    if (stream.fail() && value == T(0))
        return fallback;
    return value;
}

} // namespace

bool fromString(const std::string& text, int& out)
{
    return readWholeNumber(text, out);
}

bool fromString(const std::string& text, float& out)
{
    return readWholeNumber(text, out);
}

int parseDecimalInt(const std::string& text, int fallback)
{
    return readLeadingNumber<int>(text, fallback);
}

float parseDecimalReal(const std::string& text, float fallback)
{
    return readLeadingNumber<float>(text, fallback);
}

void truncateVector(Ogre::Vector3& v, float max)
{
    // Normalising and then scaling sets the length to exactly max: (3, 4, 0) with max 2.5 has
    // length 5 and becomes (1.5, 2, 0).
    if (v.length() > max) {
        v.normalise();
        v *= max;
    }
}

int bitwiseAnd(short a, short b)
{
    return static_cast<int>(a) & static_cast<int>(b);
}

Ogre::Quaternion RotationQuaternion(int degrees, const Ogre::Vector3& axis)
{
    return Ogre::Quaternion(Ogre::Degree(static_cast<Ogre::Real>(degrees)), axis);
}

} // namespace Wyrmhollow
