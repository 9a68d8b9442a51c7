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
    text << call << ": " << name << " is " << value << ", not " << expected;
    throwOgreException(Ogre::Exception::ERR_INVALIDPARAMS, text.str(), call);
}

} // namespace

void requireSize(const char* call, const char* name, float value)
{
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

} // namespace Wyrmhollow
