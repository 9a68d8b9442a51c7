#pragma once
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <string>

namespace Wyrmhollow {

// What a random distributor node of a level file asks for.
struct DistributorSettings
{
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    // All zero unless the node gives one: offsets then stay unturned.
    Ogre::Quaternion orientation = Ogre::Quaternion(0, 0, 0, 0);
    Ogre::Vector3 rotationLimits = Ogre::Vector3::ZERO; // radians about x, y, z
    float extentX = 0.0f;
    float extentZ = 0.0f;
    float minimumDistance = 0.0f;
    // The count is placed only with a negative density: each object is
    // checked against every one placed before it (up to 100 candidates each)
    // and made with a mesh and a physics body, so a file asking for more is
    // refused.
    static constexpr int MaxObjectCount = 1000;
    int objectCount = -1;
    float objectDensity = 0.0f;
    std::string group;
};

} // namespace Wyrmhollow
