/*
 * Keeps a list of points in memory and writes them as float3 positions into an unindexed
 * DynamicRenderable vertex buffer. addPoint and clear only mark the list dirty. update then copies
 * it through fillHardwareBuffers, which also refits the bounding box.
 */
#include "graphics/DynamicLines.h"

#include <OgreHardwareBufferManager.h>
#include <OgreMaterialManager.h>

namespace Wyrmhollow {

DynamicLines::DynamicLines(Ogre::RenderOperation::OperationType operationType)
{
    // The vertex buffer is created here without indices; DynamicRenderable's initialize then asks
    // createVertexDeclaration for the position element.
    initialize(operationType, false);
    setMaterial(Ogre::MaterialManager::getSingleton().getByName("BaseWhiteNoLighting"));
}

void DynamicLines::createVertexDeclaration()
{
    mRenderOp.vertexData->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
}

void DynamicLines::addPoint(const Ogre::Vector3& point)
{
    points_.push_back(point);
    dirty_ = true;
}

void DynamicLines::clear()
{
    points_.clear();
    dirty_ = true;
}

void DynamicLines::update()
{
    if (dirty_)
        fillHardwareBuffers();
}

void DynamicLines::fillHardwareBuffers()
{
    const size_t count = points_.size();
    prepareHardwareBuffers(count, 0);
    if (count == 0) {
        mBox.setExtents(Ogre::Vector3::ZERO, Ogre::Vector3::ZERO);
        dirty_ = false;
        return;
    }
    Ogre::HardwareVertexBufferSharedPtr buffer =
        mRenderOp.vertexData->vertexBufferBinding->getBuffer(0);
    // HBL_DISCARD is used because the whole buffer is rewritten.
    float* out = static_cast<float*>(buffer->lock(Ogre::HardwareBuffer::HBL_DISCARD));
    // The box starts at the first point and widens with each point. For example, (1,0,2) and
    // (-1,3,0) give low (-1,0,0) and high (1,3,2).
    Ogre::Vector3 low = points_[0], high = points_[0];
    for (const Ogre::Vector3& p : points_) {
        *out++ = p.x;
        *out++ = p.y;
        *out++ = p.z;
        low.makeFloor(p);
        high.makeCeil(p);
    }
    buffer->unlock();
    mBox.setExtents(low, high);
    dirty_ = false;
}

} // namespace Wyrmhollow
