#pragma once
#include <OgreRenderOperation.h>
#include <OgreSimpleRenderable.h>

namespace Wyrmhollow {

// A renderable whose hardware buffers grow and shrink with its contents.
// Capacities are powers of two: they double until the content fits and halve
// while the content fills less than half, so a list that changes size a
// little from frame to frame keeps its buffers.
class DynamicRenderable : public Ogre::SimpleRenderable
{
public:
    DynamicRenderable();
    ~DynamicRenderable() override;

    // Creates the vertex data (and the index data when indices are used) for
    // the operation type, then asks the subclass for its declaration.
    void initialize(Ogre::RenderOperation::OperationType operationType, bool useIndices);

    size_t getVertexCapacity() const { return vertexCapacity_; }
    size_t getIndexCapacity() const { return indexCapacity_; }

    // Squared distance from the camera to the centre of the bounding box.
    Ogre::Real getSquaredViewDepth(const Ogre::Camera* camera) const override;
    Ogre::Real getBoundingRadius() const override;

    // The capacity rule above, for a current capacity and a needed count.
    static size_t nextCapacity(size_t capacity, size_t needed);

protected:
    virtual void createVertexDeclaration() = 0;
    // Resizes the buffers for the counts and sets the operation's counts.
    void prepareHardwareBuffers(size_t vertexCount, size_t indexCount);
    virtual void fillHardwareBuffers() = 0;

    size_t vertexCapacity_ = 0;
    size_t indexCapacity_ = 0;
};

} // namespace Wyrmhollow
