/*
 * Point-in-triangle tests on the ground plane: a triangle's winding picks which side of each edge
 * counts as inside, and findTriangleAt runs the test over an indexed triangle list.
 */
#include "ai/TriangleGeometry.h"

namespace Wyrmhollow {

namespace {

int sign(float value)
{
    return (value > 0) - (value < 0);
}

// Cross product in XZ of (b - a) and (c - b).
float turn(const Ogre::Vector3& a, const Ogre::Vector3& b, const Ogre::Vector3& c)
{
    return (b.x - a.x) * (c.z - b.z) - (b.z - a.z) * (c.x - b.x);
}

} // namespace

int triangleOrientation(const Ogre::Vector3& p0, const Ogre::Vector3& p1, const Ogre::Vector3& p2)
{
    // For a proper triangle all three turns share a sign, so s is 3 or -3; collinear points give
    // 0. Example: (0,0), (1,0), (1,1) in x and z give turn 1 at each corner, s = 3, orientation
    // -1.
    const int s = sign(turn(p0, p1, p2)) + sign(turn(p1, p2, p0)) + sign(turn(p2, p0, p1));
    if (s >= 1)
        return -1;
    if (s < 0)
        return 1;
    return 0;
}

bool isPointInTriangle(const Ogre::Vector3& p0, const Ogre::Vector3& p1, const Ogre::Vector3& p2,
                       const Ogre::Vector3& point)
{
    const Ogre::Vector3* p[3] = {&p0, &p1, &p2};
    const int w = triangleOrientation(p0, p1, p2);
    for (int i = 0; i < 3; ++i) {
        const Ogre::Vector3& a = *p[i];
        const Ogre::Vector3& b = *p[(i + 1) % 3];
        // The negated cross product of the edge and the point from a: for the triangle (0,0),
        // (1,0), (1,1) and the point (0.7, 0.3), the first edge gives -0.3, the inside side for
        // winding -1.
        const float side = (a.x - b.x) * (point.z - a.z) + (b.z - a.z) * (point.x - a.x);
        // A point on an edge (side 0) counts as inside either way; a collinear triangle (w 0) is
        // tested like winding 1.
        if (w != -1 ? side < 0 : side > 0)
            return false;
    }
    return true;
}

bool findTriangleAt(const std::vector<Ogre::Vector3>& vertices, const std::vector<int>& indices,
                    const Ogre::Vector3& point)
{
    const auto valid = [&vertices](int index) {
        return index >= 0 && static_cast<size_t>(index) < vertices.size();
    };
    // A trailing partial triple is ignored, and triples with an index outside the vertices are
    // skipped without reading them.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (!valid(indices[i]) || !valid(indices[i + 1]) || !valid(indices[i + 2]))
            continue;
        if (isPointInTriangle(vertices[indices[i]], vertices[indices[i + 1]],
                              vertices[indices[i + 2]], point))
            return true;
    }
    // Only whether some triangle holds the point is returned, not which one.
    return false;
}

} // namespace Wyrmhollow
