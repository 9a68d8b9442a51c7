#pragma once
#include <OgreVector.h>

#include <vector>

namespace Wyrmhollow {

// Triangle tests in the XZ plane (heights are ignored).

// -1, 0 or 1 from the signs of the triangle's three cross products.
int triangleOrientation(const Ogre::Vector3& p0, const Ogre::Vector3& p1, const Ogre::Vector3& p2);

// True when the point lies inside the triangle or on one of its sides, for
// either winding.
bool isPointInTriangle(const Ogre::Vector3& p0, const Ogre::Vector3& p1, const Ogre::Vector3& p2,
                       const Ogre::Vector3& point);

// True when some triangle of the index list (three indices each) contains
// the point. Index triples that reach outside the vertex list are ignored.
bool findTriangleAt(const std::vector<Ogre::Vector3>& vertices, const std::vector<int>& indices,
                    const Ogre::Vector3& point);

} // namespace Wyrmhollow
