#pragma once
#include "graphics/DynamicRenderable.h"

#include <OgreVector.h>

#include <vector>

namespace Wyrmhollow {

// A list of points drawn as lines (or any other operation type) with the
// material "BaseWhiteNoLighting". Points added or cleared reach the hardware
// buffer only at the next update.
class DynamicLines : public DynamicRenderable
{
public:
    explicit DynamicLines(
        Ogre::RenderOperation::OperationType operationType = Ogre::RenderOperation::OT_LINE_LIST);

    void addPoint(const Ogre::Vector3& point);
    void clear();
    size_t getNumPoints() const { return points_.size(); }
    // Writes the points to the buffer and fits the bounding box to them
    // (the zero box when there are none); does nothing when nothing changed.
    void update();

protected:
    void createVertexDeclaration() override;
    void fillHardwareBuffers() override;

private:
    std::vector<Ogre::Vector3> points_;
    bool dirty_ = true;
};

} // namespace Wyrmhollow
