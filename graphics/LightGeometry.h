#pragma once

namespace Ogre {
class RenderOperation;
}

namespace Wyrmhollow {

// Geometry of the deferred lights, position only (float3), in static buffers.
// Both replace (and delete) whatever vertex and index data the operation held.

// Full-screen quad in clip space: a 4-vertex triangle strip without indices.
void buildFullScreenQuad(Ogre::RenderOperation& operation);

// Light volume of a sphere of the given radius: (rings + 1) x (segments + 1)
// vertices and rings x (segments + 1) x 6 16-bit indices, a triangle list.
// Every face lies at or beyond the radius from the centre (the vertices lie
// a little further out), so the volume covers the whole sphere. Returns the
// vertices' distance from the centre.
float buildSphere(Ogre::RenderOperation& operation, float radius, int rings, int segments);

// Deletes the vertex and index data of the operation.
void releaseGeometry(Ogre::RenderOperation& operation);

} // namespace Wyrmhollow
