/*
 * Gives Bullet read-only access to an entity's triangles, one subpart per submesh. Bullet calls
 * getLockedReadOnlyVertexIndexBase and then unLockReadOnlyVertexBase for each subpart in turn. The
 * lock call locks the subpart's position buffer and index buffer and keeps the locked pointers in
 * mutable members. The unlock call finds the same two buffers again through vertexDataOf and
 * unlocks whichever of them is still locked.
 */
#include "components/MeshStrider.h"

#include "core/Log.h"

#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreSubEntity.h>
#include <OgreSubMesh.h>

namespace Wyrmhollow {

// Uniform scaling of 1 hands Bullet the mesh coordinates as they are. The software animation
// request lets a skinned entity keep the skinned vertex copies that vertexDataOf reads.
MeshStrider::MeshStrider(Ogre::Entity* entity) : mesh_(entity->getMesh().get()), entity_(entity)
{
    m_scaling = btVector3(1, 1, 1);
    entity_->addSoftwareAnimationRequest(true);
    if (!mesh_->isVertexBufferShadowed())
        writeProgramLog("MeshStrider: entity without vertex shadow buffer!");
    if (!mesh_->isIndexBufferShadowed())
        writeProgramLog("MeshStrider: entity without index shadow buffer!");
}

int MeshStrider::getNumSubParts() const
{
    return static_cast<int>(mesh_->getNumSubMeshes());
}

const Ogre::VertexData* MeshStrider::vertexDataOf(int subpart) const
{
    Ogre::SubMesh* subMesh = mesh_->getSubMesh(subpart);
    // Unskinned meshes and hardware-skinned entities only have the mesh's own vertex data to read.
    // Software skinning keeps its own copy of the vertices, either shared or per subentity.
    if (entity_->isHardwareAnimationEnabled() || !entity_->hasSkeleton())
        return subMesh->useSharedVertices ? mesh_->sharedVertexData : subMesh->vertexData;
    if (subMesh->useSharedVertices)
        return entity_->_getSkelAnimVertexData();
    return entity_->getSubEntity(subpart)->_getSkelAnimVertexData();
}

void MeshStrider::getLockedReadOnlyVertexIndexBase(const unsigned char** vertexBase,
                                                   int& numVerts, PHY_ScalarType& type,
                                                   int& stride, const unsigned char** indexBase,
                                                   int& indexStride, int& numFaces,
                                                   PHY_ScalarType& indicesType, int subpart) const
{
    const Ogre::VertexData* data = vertexDataOf(subpart);
    const Ogre::VertexElement* position =
        data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    Ogre::HardwareVertexBufferSharedPtr vertices =
        data->vertexBufferBinding->getBuffer(position->getSource());
    // On a buffer that is already locked, only a log line is written, and the pointer from the
    // previous lock is used again.
    if (vertices->isLocked()) {
        writeProgramLog("MeshStrider: tried to lock vertexbuffer without unlocking it first!");
    } else {
        lockedVertices_ =
            static_cast<const unsigned char*>(vertices->lock(Ogre::HardwareBuffer::HBL_READ_ONLY));
    }
    // Example: with vertexStart 10, a 32-byte vertex and the position at offset 12, the base is
    // the locked pointer plus 332. The stride stays 32.
    const unsigned char* first = lockedVertices_ + data->vertexStart * vertices->getVertexSize();
    *vertexBase = first + position->getOffset();
    numVerts = static_cast<int>(data->vertexCount);
    type = PHY_FLOAT;
    stride = static_cast<int>(vertices->getVertexSize());

    Ogre::SubMesh* subMesh = mesh_->getSubMesh(subpart);
    Ogre::IndexData* indexData = subMesh->indexData;
    Ogre::HardwareIndexBufferSharedPtr indices = indexData->indexBuffer;
    const bool wide = indices->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
    const int indexSize = static_cast<int>(indices->getIndexSize());
    indicesType = wide ? PHY_INTEGER : PHY_SHORT;
    if (indices->isLocked()) {
        writeProgramLog("MeshStrider: tried to lock indexbuffer without unlocking it first!");
    } else {
        lockedIndices_ =
            static_cast<const unsigned char*>(indices->lock(Ogre::HardwareBuffer::HBL_READ_ONLY));
    }
    *indexBase = lockedIndices_ + indexData->indexStart * indexSize;
    const int count = static_cast<int>(indexData->indexCount);
    // A strip of n indices gives n-2 triangles that share indices, so Bullet steps one index at a
    // time. With 6 indices in 16-bit format, that is 4 faces with a stride of 2 bytes. A list of 6
    // indices gives 2 faces with a stride of 6.
    if (subMesh->operationType == Ogre::RenderOperation::OT_TRIANGLE_STRIP) {
        numFaces = count > 2 ? count - 2 : 0;
        indexStride = indexSize;
    } else {
        numFaces = count / 3;
        indexStride = 3 * indexSize;
    }
}

void MeshStrider::unLockReadOnlyVertexBase(int subpart) const
{
    const Ogre::VertexData* data = vertexDataOf(subpart);
    const Ogre::VertexElement* position =
        data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    Ogre::HardwareVertexBufferSharedPtr vertices =
        data->vertexBufferBinding->getBuffer(position->getSource());
    // The isLocked checks let an unlock without a lock before it pass without effect.
    if (vertices->isLocked())
        vertices->unlock();
    Ogre::HardwareIndexBufferSharedPtr indices = mesh_->getSubMesh(subpart)->indexData->indexBuffer;
    if (indices->isLocked())
        indices->unlock();
}

} // namespace Wyrmhollow
