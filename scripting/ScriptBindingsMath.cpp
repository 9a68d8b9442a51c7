// Ogre's rotation, angle, timer and colour types for scripts.
#include "core/Utilities.h"
#include "scripting/ScriptInterface.h"

#include <OgreColourValue.h>
#include <OgrePrerequisites.h>
#include <OgreQuaternion.h>
#include <OgreTimer.h>
#include <OgreVector.h>
#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>

namespace Wyrmhollow {

namespace {

// Overwrites q in place with the rotation of angle about axis. For example,
// q:FromAngleAxis(Radian(math.pi / 2), Vector3(0, 1, 0)) makes q a quarter turn about y. The axis
// is expected to be unit length.
void fromAngleAxis(Ogre::Quaternion& q, const Ogre::Radian& angle, const Ogre::Vector3& axis)
{
    q.FromAngleAxis(angle, axis);
}

// The number is taken as an integer before it scales every component.
Ogre::Quaternion scaleQuaternion(const Ogre::Quaternion& q, int factor)
{
    return q * static_cast<Ogre::Real>(factor);
}

// Gives the milliseconds since the timer was made or last reset, as a Lua number.
unsigned long timerMilliseconds(Ogre::Timer& timer)
{
    return static_cast<unsigned long>(timer.getMilliseconds());
}

} // namespace

luabind::scope bindRotationTypes()
{
    using namespace luabind;
    // Three multiplications share Lua's __mul, and luabind picks by the right operand: a
    // Quaternion gives the product of rotations, a Vector3 gives the rotated vector, and a number
    // goes to scaleQuaternion.
    return class_<Ogre::Quaternion>("Quaternion")
               .def(constructor<>())
               .def(constructor<float, float, float, float>())
               .def(constructor<const Ogre::Radian&, const Ogre::Vector3&>())
               .def("FromAngleAxis", &fromAngleAxis)
               .def(const_self * other<const Ogre::Quaternion&>())
               .def(const_self * other<const Ogre::Vector3&>())
               .def("__mul", &scaleQuaternion),
           def("RotationQuaternion", &RotationQuaternion),
           class_<Ogre::Degree>("Degree")
               .def(constructor<>())
               .def(constructor<float>()),
           class_<Ogre::Radian>("Radian")
               .def(constructor<>())
               .def(constructor<float>()),
           class_<Ogre::Timer>("Timer")
               .def(constructor<>())
               .def("reset", &Ogre::Timer::reset)
               .def("getMilliseconds", &timerMilliseconds);
}

luabind::scope bindColourValue()
{
    using namespace luabind;
    // The three-number constructor leaves alpha at 1, and multiplying by a number scales alpha
    // too: ColourValue(1, 0.5, 0) * 0.5 gives (0.5, 0.25, 0, 0.5).
    return class_<Ogre::ColourValue>("ColourValue")
        .def(constructor<float, float, float>())
        .def(constructor<float, float, float, float>())
        .def(const_self * float())
        .def(const_self * other<const Ogre::ColourValue&>())
        .def(const_self + other<const Ogre::ColourValue&>());
}

} // namespace Wyrmhollow
