/*
 * Gathers a mesh's triangle list in world space. Each vertex position is scaled, then rotated,
 * then moved. Each submesh's indices are shifted by where its vertices start in the combined list.
 * Vertex data shared between submeshes is copied once, the first time a submesh uses it, and every
 * sharing submesh indexes that one copy. The output lists are cleared first, and the two counts
 * end equal to their sizes.
 */
#include "ai/PathManager.h"

#include <OgreHardwareBuffer.h>
#include <OgreMesh.h>
#include <OgreSubMesh.h>

namespace Wyrmhollow {

namespace {

void appendPositions(const Ogre::VertexData& data, std::vector<Ogre::Vector3>& vertices,
                     const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                     const Ogre::Vector3& scale)
{
    const Ogre::VertexElement* element =
        data.vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    // Vertex data without a position element adds no vertices.
    if (!element)
        return;
    Ogre::HardwareVertexBufferSharedPtr buffer =
        data.vertexBufferBinding->getBuffer(element->getSource());
    Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
    // The pointer starts at vertexStart and steps by the buffer's vertex size, the stride that
    // spans every element of one vertex.
    auto* vertex = static_cast<unsigned char*>(lock.pData) + data.vertexStart * buffer->getVertexSize();
    for (size_t i = 0; i < data.vertexCount; ++i, vertex += buffer->getVertexSize()) {
        float* p;
        element->baseVertexPointerToElement(vertex, &p);
        const Ogre::Vector3 local(p[0], p[1], p[2]);
        // Example: local (1, 2, 3), a scale of 2 on each axis, no rotation and position (10, 0, 0)
        // give (12, 4, 6).
        vertices.push_back(orientation * (local * scale) + position);
    }
}

} // namespace

void collectMeshGeometry(const Ogre::Mesh& mesh, size_t& vertexCount,
                         std::vector<Ogre::Vector3>& vertices, size_t& indexCount,
                         std::vector<int>& indices, const Ogre::Vector3& position,
                         const Ogre::Quaternion& orientation, const Ogre::Vector3& scale)
{
    vertices.clear();
    indices.clear();
    size_t sharedOffset = 0;
    bool sharedAdded = false;
    for (unsigned short s = 0; s < mesh.getNumSubMeshes(); ++s) {
        const Ogre::SubMesh* sub = mesh.getSubMesh(s);
        size_t offset;
        if (sub->useSharedVertices) {
            if (!mesh.sharedVertexData)
                continue;
            if (!sharedAdded) {
                sharedOffset = vertices.size();
                appendPositions(*mesh.sharedVertexData, vertices, position, orientation, scale);
                sharedAdded = true;
            }
            offset = sharedOffset;
        } else {
            if (!sub->vertexData)
                continue;
            offset = vertices.size();
            appendPositions(*sub->vertexData, vertices, position, orientation, scale);
        }
        const Ogre::IndexData* data = sub->indexData;
        // A submesh without index data keeps its vertices but adds no triangles.
        if (!data || !data->indexBuffer || data->indexCount == 0)
            continue;
        const Ogre::HardwareIndexBufferSharedPtr& buffer = data->indexBuffer;
        Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
        // The index width follows the buffer type: 32-bit, otherwise 16-bit.
        const bool wide = buffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
        for (size_t i = 0; i < data->indexCount; ++i) {
            const size_t at = data->indexStart + i;
            const size_t value = wide ? static_cast<const uint32_t*>(lock.pData)[at]
                                      : static_cast<const uint16_t*>(lock.pData)[at];
            // Example: a second submesh whose own vertices begin after 100 earlier ones turns its
            // index 5 into 105.
            indices.push_back(static_cast<int>(value + offset));
        }
    }
    vertexCount = vertices.size();
    indexCount = indices.size();
}

} // namespace Wyrmhollow
