#pragma once
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <string>

namespace Ogre {
class ManualObject;
class SceneManager;
class SceneNode;
} // namespace Ogre

namespace Wyrmhollow {

// A flat textured quad on the ground (render queue 100): a manual object
// "MeshDecal<k>" on its own node "DecalNode<k>", k = 1..100 in turn, lifted
// k * 0.002 units above y = 0 so that overlapping decals do not flicker.
class MeshDecal
{
public:
    MeshDecal(const std::string& material, float width, float depth,
              const Ogre::Vector3& position, const Ogre::Quaternion& orientation);
    virtual ~MeshDecal();

    MeshDecal(const MeshDecal&) = delete;
    MeshDecal& operator=(const MeshDecal&) = delete;

    Ogre::ManualObject* getManualObject() const { return manualObject_; }
    Ogre::SceneNode* getSceneNode() const { return sceneNode_; }

private:
    int width_;
    int depth_;
    Ogre::ManualObject* manualObject_ = nullptr;
    Ogre::SceneNode* sceneNode_ = nullptr;
    Ogre::SceneManager* sceneManager_ = nullptr;
};

} // namespace Wyrmhollow
