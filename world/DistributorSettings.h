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
    int objectCount = -1;
    float objectDensity = 0.0f;
    std::string group;
};

} // namespace Wyrmhollow
