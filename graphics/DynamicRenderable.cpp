/*
 * Base for simple renderables whose buffer sizes follow their content. A subclass calls initialize
 * once, which makes the vertex data and asks for the declaration. Each fill calls
 * prepareHardwareBuffers with the counts, and a new buffer is created only when nextCapacity
 * changes the capacity. The renderable owns the vertex and index data and deletes both.
 */
#include "graphics/DynamicRenderable.h"

#include <OgreCamera.h>
#include <OgreHardwareBufferManager.h>

#include <algorithm>
#include <cmath>

namespace Wyrmhollow {

DynamicRenderable::DynamicRenderable() = default;

DynamicRenderable::~DynamicRenderable()
{
    delete mRenderOp.vertexData;
    delete mRenderOp.indexData;
}

void DynamicRenderable::initialize(Ogre::RenderOperation::OperationType operationType,
                                   bool useIndices)
{
    mRenderOp.operationType = operationType;
    mRenderOp.useIndexes = useIndices;
    mRenderOp.vertexData = new Ogre::VertexData();
    if (useIndices)
        mRenderOp.indexData = new Ogre::IndexData();
    vertexCapacity_ = 0;
    indexCapacity_ = 0;
    createVertexDeclaration();
}

size_t DynamicRenderable::nextCapacity(size_t capacity, size_t needed)
{
    // Growing: from capacity 0 with 5 needed, the capacity goes 1, 2, 4, 8 and returns 8. Zero
    // needed from zero capacity still gives 1.
    if (capacity == 0 || capacity < needed) {
        size_t grown = capacity == 0 ? 1 : capacity;
        while (grown < needed)
            grown *= 2;
        return grown;
    }
    // Shrinking: from capacity 8 with 3 needed, 3 < 4 halves it to 4, then 3 < 2 fails, so the
    // result is 4. With 0 needed it halves down to 1.
    while (capacity > 1 && needed < capacity / 2)
        capacity /= 2;
    return capacity;
}

void DynamicRenderable::prepareHardwareBuffers(size_t vertexCount, size_t indexCount)
{
    const size_t vertexCapacity = nextCapacity(vertexCapacity_, vertexCount);
    // A new buffer replaces the old one and drops its contents, which is fine because
    // fillHardwareBuffers rewrites every vertex.
    if (vertexCapacity != vertexCapacity_) {
        vertexCapacity_ = vertexCapacity;
        Ogre::VertexData* data = mRenderOp.vertexData;
        Ogre::HardwareVertexBufferSharedPtr buffer =
            Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
                data->vertexDeclaration->getVertexSize(0), vertexCapacity_,
                Ogre::HardwareBuffer::HBU_DYNAMIC_WRITE_ONLY);
        data->vertexBufferBinding->setBinding(0, buffer);
    }
    // The drawn count is the requested one, not the capacity, so only the written vertices are
    // drawn.
    mRenderOp.vertexData->vertexCount = vertexCount;

    if (mRenderOp.useIndexes) {
        const size_t indexCapacity = nextCapacity(indexCapacity_, indexCount);
        if (indexCapacity != indexCapacity_) {
            indexCapacity_ = indexCapacity;
            // Indices are 16-bit.
            mRenderOp.indexData->indexBuffer =
                Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
                    Ogre::HardwareIndexBuffer::IT_16BIT, indexCapacity_,
                    Ogre::HardwareBuffer::HBU_DYNAMIC_WRITE_ONLY);
        }
        mRenderOp.indexData->indexCount = indexCount;
    }
}

Ogre::Real DynamicRenderable::getSquaredViewDepth(const Ogre::Camera* camera) const
{
    // The centre of the box is its minimum plus half its extent.
    const Ogre::Vector3 centre = mBox.getMinimum() + (mBox.getMaximum() - mBox.getMinimum()) * 0.5f;
    return camera->getDerivedPosition().squaredDistance(centre);
}

Ogre::Real DynamicRenderable::getBoundingRadius() const
{
    // The larger of the distances from the local origin to the box's minimum and maximum corners.
    return std::sqrt(std::max(mBox.getMaximum().squaredLength(), mBox.getMinimum().squaredLength()));
}

} // namespace Wyrmhollow
