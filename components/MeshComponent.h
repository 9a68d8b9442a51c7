#pragma once
#include "core/GameComponent.h"

#include <vector>

namespace Ogre {
class Entity;
class SceneManager;
} // namespace Ogre

namespace Wyrmhollow {

class EntityListener;

// The "Mesh" component: the object's entity "<name>_Entity" from
// AttrMeshName on the child node "<name>_Entity_SceneNode" of its scene node
// (so register with "SceneNode" first). Keeps the entity's visibility and
// facing up to date every frame, rebuilds the entity in place when the mesh
// name is notified as changed (the node, and all that hangs below it, stays),
// and makes the building straight above the hero see-through.
class MeshComponent : public GameComponent
{
public:
    MeshComponent();
    ~MeshComponent() override;

    void onObjectRegister(GameObject* object) override;
    void onObjectUnregister(GameObject* object) override;
    void update(const Ogre::FrameEvent& evt) override;

    // Builds the entity, or rebuilds it when the mesh differs from the shown one.
    // The mesh of an object that gets an accurate collision shape
    // (AttrPhysicsUseAccurateShape) keeps a CPU copy of its buffers.
    void createEntity(GameObject* object);

    // The building shown see-through now, or null.
    Ogre::Entity* getTransparentBuilding() const { return transparentBuilding_; }

    // Listeners live across restarts; each removes itself before it goes.
    static void addEntityListener(EntityListener* listener);
    static void removeEntityListener(EntityListener* listener);

private:
    void updateTransparency(GameObject* hero);
    void restoreTransparentBuilding();

    // The scene manager "SceneManager", looked up when first needed.
    Ogre::SceneManager* sceneManager();
    Ogre::SceneManager* sceneManager_ = nullptr;
    Ogre::Entity* transparentBuilding_ = nullptr;
    int transparentBuildingId_ = -1;
    static std::vector<EntityListener*> listeners_;
};

} // namespace Wyrmhollow
