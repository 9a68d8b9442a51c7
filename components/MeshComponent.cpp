/*
 * Gives each registered object an Ogre entity of its AttrMeshName on a child node of its
 * AttrSceneNode. Entity, node and orientation are stored as attributes and destroyed on
 * unregister. Each frame, update rebuilds the entity when the mesh name has changed, telling every
 * EntityListener before the old entity goes and after the new one exists. It then applies
 * AttrMeshVisible and AttrEntityOrientation. For the object with id 0, it makes the building
 * straight above see-through with a "_transparent" material, tracks one such building at a time,
 * and restores it once the ray hits no building.
 */
#include "components/MeshComponent.h"

#include "components/EntityListener.h"
#include "components/PhysicsComponent.h"
#include "components/SceneNodeComponent.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/NotificationService.h"
#include "graphics/GBufferSchemeHandler.h"

#include <OgreEntity.h>
#include <OgreMaterial.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>

#include <algorithm>

namespace Wyrmhollow {

// The list is shared by all instances, so a listener registered once hears about the entities of
// every MeshComponent.
std::vector<EntityListener*> MeshComponent::listeners_;

namespace {

const char* const TransparentSuffix = "_transparent";
const Ogre::Vector3 AboveHero(0.0f, 50.0f, 0.0f);

// An accurate collision shape reads the mesh's triangles on the CPU, which a
// write-only GPU buffer cannot give back: such a mesh keeps a system-memory
// copy of its buffers. A mesh already loaded without one is loaded again
// with it (the entities on it rebuild themselves on their next draw); a mesh
// made in code has no file to load again and stays as it is.
void keepMeshReadable(const std::string& meshName)
{
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    Ogre::MeshPtr mesh = meshes.getByName(meshName, Ogre::RGN_AUTODETECT);
    // A mesh not yet known to the manager is loaded right away with shadow buffers on both vertex
    // and index data.
    if (!mesh) {
        meshes.load(meshName, Ogre::RGN_AUTODETECT, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
                    Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
        return;
    }
    if (mesh->isVertexBufferShadowed() && mesh->isIndexBufferShadowed())
        return;
    if (!mesh->isReloadable())
        return;
    mesh->setVertexBufferPolicy(mesh->getVertexBufferUsage(), true);
    mesh->setIndexBufferPolicy(mesh->getIndexBufferUsage(), true);
    // Only a loaded mesh needs reloading; an unloaded one takes the new policy when it is first
    // loaded.
    if (mesh->isLoaded())
        mesh->reload();
}

bool getsAccurateShape(GameObject* object)
{
    return object->attributeExists(AttrPhysicsUseAccurateShape) &&
           object->getAttribute<bool>(AttrPhysicsUseAccurateShape);
}

} // namespace

MeshComponent::MeshComponent()
    : GameComponent("Mesh")
{
}

MeshComponent::~MeshComponent()
{
    // begin() is read again each pass because each unregistration changes the registered set.
    while (!getRegisteredObjects().empty())
        unregisterObject(*getRegisteredObjects().begin());
}

void MeshComponent::addEntityListener(EntityListener* listener)
{
    listeners_.push_back(listener);
}

void MeshComponent::removeEntityListener(EntityListener* listener)
{
    // Erase-remove drops every copy of the listener, so one added twice is removed completely.
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

Ogre::SceneManager* MeshComponent::sceneManager()
{
    // The scene manager is looked up by the name "SceneManager" on first use and then cached.
    if (!sceneManager_)
        sceneManager_ = Ogre::Root::getSingleton().getSceneManager("SceneManager");
    return sceneManager_;
}

void MeshComponent::onObjectRegister(GameObject* object)
{
    createEntity(object);
    object->addAttribute(AttrMeshVisible, true, false);
}

void MeshComponent::onObjectUnregister(GameObject* object)
{
    // The tracked building is dropped here without restoring its material, because its entity is
    // destroyed just below.
    if (object->getID() == transparentBuildingId_) {
        transparentBuilding_ = nullptr;
        transparentBuildingId_ = -1;
    }
    if (object->attributeExists(AttrEntity)) {
        sceneManager()->destroyEntity(object->getAttribute<Ogre::Entity*>(AttrEntity));
        object->removeAttribute(AttrEntity);
    }
    if (object->attributeExists(AttrEntitySceneNode)) {
        sceneManager()->destroySceneNode(object->getAttribute<Ogre::SceneNode*>(AttrEntitySceneNode));
        object->removeAttribute(AttrEntitySceneNode);
    }
    object->removeAttribute(AttrEntityOrientation);
    object->removeAttribute(AttrMeshVisible);
}

void MeshComponent::createEntity(GameObject* object)
{
    const std::string entityName = object->getAttribute<std::string>(AttrGameObjectName) + "_Entity";
    const std::string meshName = object->getAttribute<std::string>(AttrMeshName);
    Ogre::SceneNode* parent = object->getAttribute<Ogre::SceneNode*>(AttrSceneNode);

    Ogre::SceneNode* node = nullptr;
    if (object->attributeExists(AttrEntity)) {
        Ogre::Entity* old = object->getAttribute<Ogre::Entity*>(AttrEntity);
        // When the mesh name is unchanged, the existing entity is kept and a change notice costs
        // nothing.
        if (old->getMesh()->getName() == meshName)
            return;
        // The node stays: the camera chain and other children hang below it.
        for (EntityListener* listener : std::vector<EntityListener*>(listeners_))
            listener->entityDestroying(object, old);
        // A building being replaced must not stay tracked, or restoreTransparentBuilding would
        // reach a destroyed entity.
        if (old == transparentBuilding_) {
            transparentBuilding_ = nullptr;
            transparentBuildingId_ = -1;
        }
        // The entity's own node, even when a script has moved the entity.
        node = object->attributeExists(AttrEntitySceneNode)
                   ? object->getAttribute<Ogre::SceneNode*>(AttrEntitySceneNode)
                   : old->getParentSceneNode();
        sceneManager()->destroyEntity(old);
        object->removeAttribute(AttrEntity);
    }

    // This runs before the entity is created, so a first load already has readable buffers.
    if (getsAccurateShape(object))
        keepMeshReadable(meshName);
    Ogre::Entity* entity = sceneManager()->createEntity(entityName, meshName);
    // A new object gets its own node named after the entity: "Door1_Entity_SceneNode" for the
    // object name "Door1".
    if (!node)
        node = parent->createChildSceneNode(entityName + "_SceneNode");
    node->attachObject(entity);
    entity->setCastShadows(true);

    if (object->attributeExists(AttrMaterialName)) {
        entity->setMaterialName(object->getAttribute<std::string>(AttrMaterialName));
    } else if (meshName == "naviwalls.mesh" && entity->getNumSubEntities() > 0) {
        const Ogre::MaterialPtr& material = entity->getSubEntity(0)->getMaterial();
        if (material)
            material->setCullingMode(Ogre::CULL_NONE);
    }
    entity->setQueryFlags(2);
    // The object is stored on the entity, so a query or ray that finds the entity can get back to
    // its GameObject.
    entity->getUserObjectBindings().setUserAny(Ogre::Any(object));

    object->setAttribute(AttrEntity, entity, true);
    object->setAttribute(AttrEntitySceneNode, node, false);
    // The orientation restarts at identity with each new entity. update applies it to the entity's
    // node every frame.
    object->setAttribute(AttrEntityOrientation, Ogre::Quaternion::IDENTITY, false);

    // The ground's horizontal extent, with height fixed to -1..50, becomes the SceneNode
    // component's world bounds. A box from (-200, 3, -150) to (200, 8, 150) gives (-200, -1, -150)
    // to (200, 50, 150).
    if (meshName == "suburb_ground.mesh") {
        Ogre::AxisAlignedBox bounds = entity->getBoundingBox();
        Ogre::Vector3 low = bounds.getMinimum(), high = bounds.getMaximum();
        low.y = -1.0f;
        high.y = 50.0f;
        auto* sceneNodes = static_cast<SceneNodeComponent*>(
            ComponentManager::getSingleton().getComponent("SceneNode"));
        sceneNodes->setWorldBounds(Ogre::AxisAlignedBox(low, high));
    }
    for (EntityListener* listener : std::vector<EntityListener*>(listeners_))
        listener->entityCreated(object, entity);
}

void MeshComponent::update(const Ogre::FrameEvent&)
{
    NotificationService& notes = NotificationService::getSingleton();
    for (GameObject* object : getRegisteredObjects()) {
        // The mesh swap happens before visibility and orientation are read, so both apply to the
        // new entity in the same frame.
        if (notes.hasAttributeChanged(object, AttrMeshName))
            createEntity(object);
        Ogre::Entity* entity = object->getAttribute<Ogre::Entity*>(AttrEntity);
        entity->setVisible(object->getAttribute<bool>(AttrMeshVisible));
        object->getAttribute<Ogre::SceneNode*>(AttrEntitySceneNode)
            ->setOrientation(object->getAttribute<Ogre::Quaternion>(AttrEntityOrientation));
        if (object->getID() == 0)
            updateTransparency(object);
    }
}

void MeshComponent::updateTransparency(GameObject* hero)
{
    const Ogre::Vector3 position = hero->getAttribute<Ogre::Vector3>(AttrPosition);
    // The ray runs from 50 units above the object down to its position, so it hits whatever covers
    // the object from above.
    GameObject* hit = PhysicsComponent::rayTestObject(position + AboveHero, position, 0);
    Ogre::Entity* building = nullptr;
    if (hit && hit->attributeExists(AttrEntity) && hit->attributeExists(AttrMeshGroup) &&
        hit->getAttribute<std::string>(AttrMeshGroup) == "building")
        building = hit->getAttribute<Ogre::Entity*>(AttrEntity);
    // With no building overhead, any see-through building gets its own material back.
    if (!building) {
        restoreTransparentBuilding();
        return;
    }
    if (transparentBuilding_)
        return; // the first building stays see-through while the ray hits buildings
    transparentBuilding_ = building;
    transparentBuildingId_ = hit->getID();
    Ogre::SubEntity* first = building->getSubEntity(0);
    // Only the first sub-entity changes material, for example "House" becomes "House_transparent".
    // Its cached techniques are dropped, and the entity is drawn in the overlay queue.
    first->setMaterialName(first->getMaterialName() + TransparentSuffix);
    if (const Ogre::MaterialPtr& material = first->getMaterial())
        GBufferSchemeHandler::forgetTechniques(material.get());
    building->setRenderQueueGroup(Ogre::RENDER_QUEUE_OVERLAY);
}

void MeshComponent::restoreTransparentBuilding()
{
    if (!transparentBuilding_)
        return;
    Ogre::SubEntity* first = transparentBuilding_->getSubEntity(0);
    const std::string name = first->getMaterialName();
    // "House_transparent" is cut at 5, giving "House". Without the suffix, material and queue stay
    // as they are and only the tracking ends.
    const size_t cut = name.find(TransparentSuffix);
    if (cut != std::string::npos) {
        first->setMaterialName(name.substr(0, cut));
        transparentBuilding_->setRenderQueueGroup(Ogre::RENDER_QUEUE_MAIN);
    }
    transparentBuilding_ = nullptr;
    transparentBuildingId_ = -1;
}

} // namespace Wyrmhollow
