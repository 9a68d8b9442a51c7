#pragma once
#include <LinearMath/btIDebugDraw.h>

class btDiscreteDynamicsWorld;

namespace Ogre {
class SceneNode;
}

namespace Wyrmhollow {

class DynamicLines;

// Shows the physics world's debug lines under a scene node for one frame at
// a time, with the material "BtOgre/DebugLines" (made once per process in the
// resource group "BtOgre" and reused afterwards). Debug drawing starts on;
// the physics component switches it off at once.
class DebugDrawer : public btIDebugDraw
{
public:
    static const char* const MaterialName;  // "BtOgre/DebugLines"
    static const char* const ResourceGroup; // "BtOgre"

    DebugDrawer(Ogre::SceneNode* node, btDiscreteDynamicsWorld* world);
    ~DebugDrawer() override;
    DebugDrawer(const DebugDrawer&) = delete;
    DebugDrawer& operator=(const DebugDrawer&) = delete;

    void drawLine(const btVector3& from, const btVector3& to, const btVector3& colour) override;
    void drawContactPoint(const btVector3& point, const btVector3& normal, btScalar distance,
                          int lifeTime, const btVector3& colour) override;
    void reportErrorWarning(const char* text) override;
    void draw3dText(const btVector3&, const char*) override {}
    // Any mode but 0 switches drawing on; 0 switches it off and clears the lines.
    void setDebugMode(int mode) override;
    int getDebugMode() const override { return debugOn_ ? 1 : 0; }

    // After each world step: the world's lines for this frame, or none.
    void step();

    DynamicLines* getLines() const { return lines_; }

private:
    Ogre::SceneNode* node_;
    btDiscreteDynamicsWorld* world_;
    DynamicLines* lines_;
    bool debugOn_ = true;
};

} // namespace Wyrmhollow
