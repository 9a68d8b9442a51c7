#pragma once
#include <OgreCommon.h>
#include <OgreVector.h>

#include <vector>

namespace Wyrmhollow {

// The footprint of one or more buildings during navigation graph generation.
// Rectangles are in the XZ plane: left = minimum x, top = minimum z,
// right = maximum x, bottom = maximum z.
struct LayoutArea
{
    // World-space footprint vertices, heights 0.1.
    std::vector<Ogre::Vector3> vertices;
    // Triangle list into vertices.
    std::vector<int> indices;
    // The bounding box of the vertices grown by 1 on every side.
    Ogre::FloatRect outer;
    // The bounding box itself.
    Ogre::FloatRect inner;
};

} // namespace Wyrmhollow
