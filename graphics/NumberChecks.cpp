/*
 * Checks numbers before they reach Ogre. The require functions throw through refuse, with a
 * message naming the call, the value and what was expected. isSaneNumber and isUsableRotation only
 * answer yes or no, for numbers read from files.
 */
#include "graphics/NumberChecks.h"

#include "core/Exceptions.h"

#include <OgreException.h>

#include <cmath>
#include <sstream>

namespace Wyrmhollow {

namespace {

template <typename Value>
[[noreturn]] void refuse(const char* call, const char* name, const Value& value,
                         const char* expected)
{
    std::ostringstream text;
    // Example: call "MeshDecal", name "width" and value -2 give "MeshDecal: width is -2, not a
    // number >= 0".
    text << call << ": " << name << " is " << value << ", not " << expected;
    throwOgreException(Ogre::Exception::ERR_INVALIDPARAMS, text.str(), call);
}

} // namespace

void requireSize(const char* call, const char* name, float value)
{
    // NaN and infinities fail isfinite; -0 passes since it is not less than 0.
    if (!std::isfinite(value) || value < 0)
        refuse(call, name, value, "a number >= 0");
}

void requireFinite(const char* call, const char* name, float value)
{
    if (!std::isfinite(value))
        refuse(call, name, value, "a finite number");
}

void requireFinite(const char* call, const char* name, const Ogre::Vector3& value)
{
    if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z))
        refuse(call, name, value, "a point of finite numbers");
}

void requireFinite(const char* call, const char* name, const Ogre::Quaternion& value)
{
    if (!std::isfinite(value.w) || !std::isfinite(value.x) || !std::isfinite(value.y) ||
        !std::isfinite(value.z))
        refuse(call, name, value, "a rotation of finite numbers");
}

bool isSaneNumber(float value)
{
    return std::isfinite(value) && std::fabs(value) <= MaxFileNumber;
}

bool isUsableRotation(const Ogre::Quaternion& value)
{
    if (!isSaneNumber(value.w) || !isSaneNumber(value.x) || !isSaneNumber(value.y) ||
        !isSaneNumber(value.z))
        return false;
    // Summed in double. A squared length of at least 1e-6 means a length of at least 0.001, so
    // (0.001,0,0,0) just passes.
    const double squared = double(value.w) * value.w + double(value.x) * value.x +
                           double(value.y) * value.y + double(value.z) * value.z;
    return squared >= 1.0e-6;
}

} // namespace Wyrmhollow
