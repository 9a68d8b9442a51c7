#pragma once
#include <OgreVector.h>

namespace Wyrmhollow {

// Intersection of the segments a..b and c..d in the horizontal XZ plane (the
// heights of the inputs are ignored). On a crossing, result is the crossing
// point with height 0.05 and the result is true. A degenerate segment (equal
// ends in x and z) never crosses. With excludeSharedEnds, segments that share
// an end point exactly (x and z) do not cross.
bool intersectSegments(const Ogre::Vector3& a, const Ogre::Vector3& b, const Ogre::Vector3& c,
                       const Ogre::Vector3& d, Ogre::Vector3& result, bool excludeSharedEnds);

} // namespace Wyrmhollow
