/*
 * Builds position-only render operations for deferred lights: a clip-space quad and a sphere
 * volume. Each builder first releases the operation's old vertex and index data, allocates fresh
 * data, and fills a static write-only buffer through createPositionBuffer. buildSphere builds the
 * positions and 16-bit indices on the CPU and measures the nearest face plane with
 * innermostFaceDistance. It then scales every vertex so no face dips inside the requested radius,
 * and only then uploads.
 */
#include "graphics/LightGeometry.h"

#include <OgreHardwareBuffer.h>
#include <OgreHardwareBufferManager.h>
#include <OgreHardwareIndexBuffer.h>
#include <OgreHardwareVertexBuffer.h>
#include <OgreMath.h>
#include <OgrePrerequisites.h>
#include <OgreRenderOperation.h>
#include <OgreVector.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace Wyrmhollow {

namespace {

// Declares one float3 position in source 0 and binds a new buffer of count vertices there; the
// caller must write all count vertices into the returned buffer.
Ogre::HardwareVertexBufferSharedPtr createPositionBuffer(Ogre::VertexData* data, size_t count)
{
    data->vertexStart = 0;
    data->vertexCount = count;
    data->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    Ogre::HardwareVertexBufferSharedPtr buffer =
        Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
            3 * sizeof(float), count, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    data->vertexBufferBinding->setBinding(0, buffer);
    return buffer;
}

// The smallest distance from the centre to the plane of a face (faces of no
// area are passed over).
float innermostFaceDistance(const std::vector<float>& positions,
                            const std::vector<Ogre::uint16>& indices)
{
    // Reads the three floats of a vertex; every index must stay below positions.size() / 3.
    auto vertex = [&](Ogre::uint16 index) {
        return Ogre::Vector3(positions[3 * index], positions[3 * index + 1],
                             positions[3 * index + 2]);
    };
    float nearest = std::numeric_limits<float>::max();
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Ogre::Vector3 a = vertex(indices[i]);
        // The cross product's length is twice the triangle's area, and normal.dot(a) divided by
        // that length is the distance from the origin to the face's plane.
        Ogre::Vector3 normal = (vertex(indices[i + 1]) - a).crossProduct(vertex(indices[i + 2]) - a);
        const float area = normal.length();
        // Skips near-collapsed triangles, such as those at the poles where a ring shrinks to a
        // point. The threshold grows with the square of the vertex's distance, so it scales with
        // the sphere.
        if (area < 1e-6f * a.squaredLength())
            continue;
        nearest = std::min(nearest, std::abs(normal.dotProduct(a)) / area);
    }
    // With no usable face it returns 0, which buildSphere reads as "leave the scale at 1".
    return nearest == std::numeric_limits<float>::max() ? 0.0f : nearest;
}

} // namespace

void releaseGeometry(Ogre::RenderOperation& operation)
{
    // Deleting null does nothing, and nulling afterwards makes repeated calls, including the
    // builders' own, do nothing.
    delete operation.vertexData;
    delete operation.indexData;
    operation.vertexData = nullptr;
    operation.indexData = nullptr;
}

void buildFullScreenQuad(Ogre::RenderOperation& operation)
{
    releaseGeometry(operation);
    operation.vertexData = new Ogre::VertexData();
    operation.operationType = Ogre::RenderOperation::OT_TRIANGLE_STRIP;
    operation.useIndexes = false;
    // Four corners at z = -1 in strip order top-left, bottom-left, top-right, bottom-right, giving
    // two triangles that cover clip space.
    static const float positions[] = {-1, 1, -1, -1, -1, -1, 1, 1, -1, 1, -1, -1};
    createPositionBuffer(operation.vertexData, 4)->writeData(0, sizeof(positions), positions,
                                                             true);
}

float buildSphere(Ogre::RenderOperation& operation, float radius, int rings, int segments)
{
    releaseGeometry(operation);
    operation.vertexData = new Ogre::VertexData();
    operation.indexData = new Ogre::IndexData();
    operation.operationType = Ogre::RenderOperation::OT_TRIANGLE_LIST;
    operation.useIndexes = true;

    // Each ring repeats its first vertex at segment = segments, so the seam has its own column.
    // For example, rings 8 and segments 16 give 9 x 17 = 153 vertices and 8 x 17 x 6 = 816
    // indices. The vertex count has to stay within 65536 for the 16-bit indices to reach every
    // vertex.
    const size_t vertexCount = size_t(rings + 1) * size_t(segments + 1);
    const size_t indexCount = size_t(rings) * size_t(segments + 1) * 6;

    std::vector<float> positions;
    positions.reserve(vertexCount * 3);
    std::vector<Ogre::uint16> indices;
    indices.reserve(indexCount);
    const float ringAngle = Ogre::Math::PI / rings;
    const float segmentAngle = 2 * Ogre::Math::PI / segments;
    Ogre::uint16 vertex = 0;
    for (int ring = 0; ring <= rings; ++ring) {
        // Ring 0 sits at the top pole (angle 0) and ring rings at the bottom (angle π), where r0
        // is zero or nearly so.
        const float r0 = radius * std::sin(ring * ringAngle);
        const float y0 = radius * std::cos(ring * ringAngle);
        for (int segment = 0; segment <= segments; ++segment, ++vertex) {
            positions.push_back(r0 * std::sin(segment * segmentAngle));
            positions.push_back(y0);
            positions.push_back(r0 * std::cos(segment * segmentAngle));
            // Every vertex above the last ring adds two triangles joining it to vertices vertex+s
            // and vertex+s+1, which lie segments and segments+1 places further on.
            if (ring != rings) {
                const Ogre::uint16 s = Ogre::uint16(segments);
                indices.insert(indices.end(), {Ogre::uint16(vertex + s + 1), vertex,
                                               Ogre::uint16(vertex + s)});
                indices.insert(indices.end(), {Ogre::uint16(vertex + s + 1),
                                               Ogre::uint16(vertex + 1), vertex});
            }
        }
    }

    // The faces of a sphere through its vertices cut inside the sphere. Push
    // the vertices out until no face comes nearer the centre than the
    // radius: the light then reaches its whole radius (the fragment program
    // clips it to the true sphere).
    const float reach = innermostFaceDistance(positions, indices);
    // Example: if the nearest face plane lies at 0.9 for radius 1, scale is about 1.11, every
    // vertex moves out to about 1.11, and that face's plane moves to 1.
    const float scale = reach > 0 ? radius / reach : 1.0f;
    for (float& coordinate : positions)
        coordinate *= scale;

    createPositionBuffer(operation.vertexData, vertexCount)
        ->writeData(0, positions.size() * sizeof(float), positions.data(), true);
    operation.indexData->indexCount = indexCount;
    operation.indexData->indexStart = 0;
    operation.indexData->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
        Ogre::HardwareIndexBuffer::IT_16BIT, indexCount,
        Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    operation.indexData->indexBuffer->writeData(0, indices.size() * sizeof(Ogre::uint16),
                                                indices.data(), true);
    // The distance of the scaled vertices from the centre, the value the header promises.
    return radius * scale;
}

} // namespace Wyrmhollow
