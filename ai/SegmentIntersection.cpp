/*
 * Tests two segments for a crossing on the ground plane by turning c and d into a frame whose x
 * axis runs along a..b. A change of sign of their across coordinate means c..d crosses the line
 * through a and b, and the along coordinate found where across is zero tells whether the crossing
 * lies within a..b.
 */
#include "ai/SegmentIntersection.h"

#include <cmath>

namespace Wyrmhollow {

namespace {

bool sameXZ(const Ogre::Vector3& p, const Ogre::Vector3& q)
{
    return p.x == q.x && p.z == q.z;
}

} // namespace

bool intersectSegments(const Ogre::Vector3& a, const Ogre::Vector3& b, const Ogre::Vector3& c,
                       const Ogre::Vector3& d, Ogre::Vector3& result, bool excludeSharedEnds)
{
    if (sameXZ(a, b) || sameXZ(c, d))
        return false;
    if (excludeSharedEnds && (sameXZ(a, c) || sameXZ(a, d) || sameXZ(b, c) || sameXZ(b, d)))
        return false;

    const float bx = b.x - a.x;
    const float bz = b.z - a.z;
    const float length = std::sqrt(bx * bx + bz * bz);
    const float cosine = bx / length;
    const float sine = bz / length;

    const float cx = c.x - a.x;
    const float cz = c.z - a.z;
    const float dx = d.x - a.x;
    const float dz = d.z - a.z;
    const float alongC = cx * cosine + cz * sine;
    const float acrossC = cz * cosine - cx * sine;
    const float alongD = dx * cosine + dz * sine;
    const float acrossD = dz * cosine - dx * sine;

    // Both ends on one side means no crossing; ends at zero count with the positive side, so a
    // segment lying on the line never crosses.
    if ((acrossC < 0 && acrossD < 0) || (acrossC >= 0 && acrossD >= 0))
        return false;

    // Linear interpolation to across = 0: with a=(0,0), b=(10,0), c=(5,-1), d=(5,1) in x and z,
    // across is -1 and 1 and pos = 5 + 0 * 1 / 2 = 5, inside 0..10.
    const float pos = alongD + (alongC - alongD) * acrossD / (acrossD - acrossC);
    if (pos < 0 || pos > length)
        return false;

    result = Ogre::Vector3(a.x + pos * cosine, 0.05f, a.z + pos * sine);
    return true;
}

} // namespace Wyrmhollow
