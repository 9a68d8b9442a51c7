#pragma once
#include "core/GameComponent.h"

#include <OgreAxisAlignedBox.h>

namespace Ogre {
class SceneManager;
}

namespace Wyrmhollow {

// The "SceneNode" component: one scene node per object ("<name>_SceneNode"
// under the root), moved, scaled and turned to the object's attributes every
// frame. Objects outside the world limits (bounds inclusive) or farther from
// the hero (object 0) than their AttrDestroyRadius are deleted at the end of
// the frame. Register an object here before "Mesh", "Camera" and "Health".
class SceneNodeComponent : public GameComponent
{
public:
    SceneNodeComponent();

    void onObjectRegister(GameObject* object) override;
    void onObjectUnregister(GameObject* object) override;
    void update(const Ogre::FrameEvent& evt) override;

    // Replaces the world limits (initially (-1000, -5, -1000) to
    // (1000, 1000, 1000)) and gives them to the scene manager as "Size".
    virtual void setWorldBounds(Ogre::AxisAlignedBox bounds);
    const Ogre::AxisAlignedBox& getWorldBounds() const { return worldBounds_; }

private:
    // The scene manager "SceneManager", looked up when first needed.
    Ogre::SceneManager* sceneManager();
    Ogre::SceneManager* sceneManager_ = nullptr;
    Ogre::AxisAlignedBox worldBounds_{Ogre::Vector3(-1000.0f, -5.0f, -1000.0f),
                                      Ogre::Vector3(1000.0f, 1000.0f, 1000.0f)};
};

} // namespace Wyrmhollow
