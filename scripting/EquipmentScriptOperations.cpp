#include "scripting/EquipmentScriptOperations.h"

#include "core/Attribute.h"
#include "core/Exceptions.h"
#include "core/GameObject.h"
#include "scripting/AnimationScriptOperations.h"
#include "scripting/ScriptArgumentChecks.h"

#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreNode.h>
#include <OgreQuaternion.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>
#include <OgreVector.h>

#include <string>

namespace Wyrmhollow {

namespace {

// The exceptions of these operations carry this source, as the rest of the
// script host's.
const char* const Source = "ScriptManager";

[[noreturn]] void fail(const char* operation, const std::string& reason)
{
    throwOgreException(0, std::string(operation) + ": " + reason, Source);
}

Ogre::Entity* entityOf(const GameObject& object, const char* operation)
{
    Ogre::Entity* entity = object.getAttribute<Ogre::Entity*>(AttrEntity);
    if (!entity)
        fail(operation, "the object's entity is null");
    return entity;
}

Ogre::SceneNode* nodeOf(const GameObject& object, Attribute attribute, const char* operation)
{
    Ogre::SceneNode* node = object.getAttribute<Ogre::SceneNode*>(attribute);
    if (!node)
        fail(operation, "the object's scene node is null");
    return node;
}

void detachIfAttached(Ogre::Entity* entity)
{
    if (entity->isAttached())
        entity->detachFromParent();
}

// A node can not become its own child nor that of one of its descendants:
// the scene graph would loop.
void checkCanMoveUnder(const Ogre::SceneNode* child, const Ogre::SceneNode* parent, const char* operation)
{
    for (const Ogre::Node* up = parent; up; up = up->getParent())
        if (up == child)
            fail(operation, "a scene node can not go below itself");
}

// Makes the child a child of the parent, taking it from its old parent.
void moveUnder(Ogre::SceneNode* child, Ogre::SceneNode* parent)
{
    if (Ogre::Node* old = child->getParent())
        old->removeChild(child);
    parent->addChild(child);
}

// The node an entity hangs on, with its world transform up to date. A tag
// point (the entity hangs on a bone) keeps the transform of its last update,
// which does not follow its holder's node when that moves.
const Ogre::Node* currentParentOf(const Ogre::Entity* entity)
{
    Ogre::Node* parent = entity->getParentNode();
    if (parent && entity->isParentTagPoint())
        parent->_update(false, true);
    return parent;
}

// The bone of the entity's skeleton; Ogre's exception when the entity has
// no skeleton or the skeleton no such bone.
Ogre::Bone* boneOf(Ogre::Entity* entity, const std::string& name, const char* operation)
{
    if (!entity->hasSkeleton())
        fail(operation, "entity '" + entity->getName() + "' has no skeleton");
    return entity->getSkeleton()->getBone(name);
}

} // namespace

void equipClothing(GameObject* self, GameObject* wearer)
{
    const char* const operation = "equipClothing";
    GameObject& clothing = requireObject(self, operation);
    Ogre::Entity* worn = entityOf(clothing, operation);
    Ogre::Entity* body = entityOf(requireObject(wearer, operation), operation);
    if (worn == body)
        fail(operation, "an entity can not wear itself");
    if (!worn->hasSkeleton() || worn->getMesh()->getSkeleton() != body->getMesh()->getSkeleton())
        fail(operation, "entity '" + worn->getName() + "' has not the skeleton of '" + body->getName() + "'");
    Ogre::SceneNode* bodyNode = body->getParentSceneNode();
    if (!bodyNode)
        fail(operation, "the wearer's entity is not in the scene");
    detachIfAttached(worn);
    worn->shareSkeletonInstanceWith(body);
    bodyNode->attachObject(worn);
    clothing.setAttribute(AttrMeshVisible, true, false);
}

void unEquipClothing(GameObject* self)
{
    const char* const operation = "unEquipClothing";
    Ogre::Entity* worn = entityOf(requireObject(self, operation), operation);
    detachIfAttached(worn);
    worn->stopSharingSkeletonInstance();
}

void equipItem(GameObject* self, GameObject* item)
{
    const char* const operation = "equipItem";
    GameObject& holder = requireObject(self, operation);
    GameObject& held = requireObject(item, operation);
    Ogre::Entity* hand = entityOf(holder, operation);
    Ogre::Entity* entity = entityOf(held, operation);
    if (hand == entity)
        fail(operation, "an entity can not hold itself");
    Ogre::SceneNode* itemNode = nodeOf(held, AttrSceneNode, operation);
    Ogre::SceneNode* holderNode = nodeOf(holder, AttrSceneNode, operation);
    const std::string bone = held.getAttribute<std::string>(AttrWeaponParentBoneName);
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    if (held.attributeExists(AttrWeaponPositionOffset))
        position = held.getAttribute<Ogre::Vector3>(AttrWeaponPositionOffset);
    if (held.attributeExists(AttrWeaponOrientationOffset))
        orientation = held.getAttribute<Ogre::Quaternion>(AttrWeaponOrientationOffset);
    // An unknown bone fails before anything has moved.
    boneOf(hand, bone, operation);
    checkCanMoveUnder(itemNode, holderNode, operation);

    moveUnder(itemNode, holderNode);
    itemNode->setPosition(Ogre::Vector3::ZERO);
    detachIfAttached(entity);
    hand->attachObjectToBone(bone, entity, orientation, position);
    if (held.attributeExists(AttrWeaponIdleAnimState))
        setAnimationState(&holder, held.getAttribute<std::string>(AttrWeaponIdleAnimState));
    held.setAttribute(AttrMeshVisible, true, false);
}

void unEquipItem(GameObject* self, GameObject* item)
{
    const char* const operation = "unEquipItem";
    GameObject& holder = requireObject(self, operation);
    GameObject& held = requireObject(item, operation);
    Ogre::Entity* entity = entityOf(held, operation);
    // The item's node (still below the holder's) keeps the place where the
    // entity was, so that the item put back on it stands there.
    if (entity->isAttached() && held.attributeExists(AttrSceneNode)) {
        Ogre::SceneNode* node = nodeOf(held, AttrSceneNode, operation);
        const Ogre::Vector3 world = currentParentOf(entity)->_getDerivedPosition();
        node->setPosition(node->getParent() ? node->getParent()->convertWorldToLocalPosition(world) : world);
    }
    entity->detachFromParent();
    removeAnimationState(&holder, held.getAttribute<std::string>(AttrWeaponIdleAnimState));
    held.setAttribute(AttrMeshVisible, false, false);
}

void reAttachEntitySceneNode(GameObject* self)
{
    const char* const operation = "reAttachEntitySceneNode";
    GameObject& object = requireObject(self, operation);
    Ogre::Entity* entity = entityOf(object, operation);
    Ogre::SceneNode* entityNode = nodeOf(object, AttrEntitySceneNode, operation);
    Ogre::SceneNode* node = nodeOf(object, AttrSceneNode, operation);
    checkCanMoveUnder(entityNode, node, operation);
    Ogre::Vector3 position;
    if (entity->isAttached()) {
        position = currentParentOf(entity)->_getDerivedPosition();
        entity->detachFromParent();
    } else {
        position = node->_getDerivedPosition();
    }
    moveUnder(entityNode, node);
    entityNode->attachObject(entity);
    object.setAttribute(AttrPosition, position, false);
}

Ogre::Vector3 getBonePosition(GameObject* self, const std::string& boneName)
{
    const char* const operation = "getBonePosition";
    GameObject& object = requireObject(self, operation);
    if (!object.attributeExists(AttrEntity))
        throwOgreException(0, "Tried to get bone position from an object which doesn't have an entity",
                           Source);
    Ogre::Entity* entity = entityOf(object, operation);
    const Ogre::Bone* bone = boneOf(entity, boneName, operation);
    const Ogre::Node* parent = currentParentOf(entity);
    if (!parent)
        fail(operation, "entity '" + entity->getName() + "' is not in the scene");
    return parent->_getDerivedPosition() + parent->_getDerivedOrientation() * bone->_getDerivedPosition();
}

} // namespace Wyrmhollow
