#pragma once
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <string>

namespace Wyrmhollow {

// Checks of the numbers that enter the graphics from game code and scripts,
// made before Ogre sees them (Ogre asserts on them, ending the process).
// Each throws Ogre's invalid-parameters exception naming the call and the
// value, for example "WHLight::setRadius: radius is -1, not a number >= 0".

// A finite number of zero or more (a radius, a size).
void requireSize(const char* call, const char* name, float value);
// A point of finite coordinates.
void requireFinite(const char* call, const char* name, const Ogre::Vector3& value);
// A rotation of finite components.
void requireFinite(const char* call, const char* name, const Ogre::Quaternion& value);
// A finite number.
void requireFinite(const char* call, const char* name, float value);

// Numbers read from the game's files (levels, contents, animation
// definitions) are refused when they could not place anything in a scene of
// sane size: the largest magnitude such a number may have.
constexpr float MaxFileNumber = 1.0e6f;
// A finite number of at most MaxFileNumber in magnitude.
bool isSaneNumber(float value);
// A quaternion of sane components whose length is far enough from zero to
// be normalised into a rotation.
bool isUsableRotation(const Ogre::Quaternion& value);

} // namespace Wyrmhollow
