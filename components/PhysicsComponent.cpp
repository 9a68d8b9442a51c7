/*
 * Runs the Bullet world behind registered objects. From each object's attributes it builds a
 * static collision object or rigid body, a kinematic character controller for characters, and a
 * sphere query ghost for objects that want their neighbours; it stores each in an attribute and
 * frees it again on unregistration. Each update() first pushes attribute changes (moves, impulses,
 * torques, walk velocities, avoid beams) into Bullet, then sweeps projectiles and steps the world
 * at a fixed 60 Hz with up to seven substeps. It then rebuilds every observer's nearest-object
 * table through queryGrid_, announcing newcomers by way of previousNearest_. The world, debug
 * drawer and step counters are static members, shared by every instance.
 */
#include "components/PhysicsComponent.h"

#include "components/BulletConversions.h"
#include "components/CollisionGroups.h"
#include "world/ObjectTypes.h"
#include "components/DebugDrawer.h"
#include "components/MeshComponent.h"
#include "components/MeshStrider.h"
#include "components/NearestObjectTable.h"
#include "components/OgreMotionState.h"
#include "components/PhysicsCharacterController.h"
#include "components/PhysicsDispatcher.h"
#include "components/PhysicsQueryGrid.h"
#include "core/GameObject.h"
#include "core/NotificationService.h"
#include "core/ObjectManager.h"
#include "core/Log.h"
#include "world/Interaction.h"
#include "world/InteractionList.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/Gimpact/btGImpactCollisionAlgorithm.h>
#include <BulletCollision/Gimpact/btGImpactShape.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <btBulletDynamicsCommon.h>

#include <OgreEntity.h>
#include <OgreFrameListener.h>
#include <OgreMesh.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreStringConverter.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace Wyrmhollow {

// Set by the constructor and cleared by the destructor; rayTestObject and rayTestPoint answer
// nothing while it is null.
btDiscreteDynamicsWorld* PhysicsComponent::world_ = nullptr;
DebugDrawer* PhysicsComponent::debugDrawer_ = nullptr;
// Counts update() calls since construction; every 20th one casts avoid beams.
int PhysicsComponent::updateCounter_ = 0;
// The substeps Bullet ran in the last update's stepSimulation, counted by countStep after each
// one.
int PhysicsComponent::stepsOfLastUpdate_ = 0;

namespace {

// With FixedStep and MaxSteps, a frame of up to 7/60 s (about 0.117 s) is simulated in full; a
// 0.05 s frame runs about three substeps, and Bullet drops time beyond seven.
const float FixedStep = 1.0f / 60.0f;
const int MaxSteps = 7;
// The fifteen low collision-group bits, all set.
const int AllGroups = 32767;
// A query ghost whose object's type is read when it is found.
const int UnknownType = std::numeric_limits<int>::min();
// Avoid beams pass through soft enemies, the hero and items.
const int AvoidBeamExcluded = COLLISION_ENEMYSOFT | COLLISION_HERO | COLLISION_ITEM;
// Projectiles hit soft and hard enemies and static objects unless told otherwise.
const int DefaultProjectileMask = COLLISION_ENEMYSOFT | COLLISION_ENEMYHARD | COLLISION_STATIC;

// A missing attribute reads as false.
bool isTrue(GameObject* object, Attribute attribute)
{
    return object->attributeExists(attribute) && object->getAttribute<bool>(attribute);
}

// True only when the attribute was announced as changed and now holds value; a removed attribute
// never counts.
bool changedTo(GameObject* object, Attribute attribute, bool value)
{
    return NotificationService::getSingleton().hasAttributeChanged(object, attribute) &&
           object->attributeExists(attribute) && object->getAttribute<bool>(attribute) == value;
}

// The object a hit on this object's collision objects reports.
GameObject* reportedObject(GameObject* object)
{
    if (object->attributeExists(AttrPhysicsParentObject))
        return object->getAttribute<GameObject*>(AttrPhysicsParentObject);
    return object;
}

btTransform makeTransform(const Ogre::Quaternion& rotation, const Ogre::Vector3& origin)
{
    return btTransform(toBullet(rotation), toBullet(origin));
}

// The closest-hit callback of a segment with the given filter.
btCollisionWorld::ClosestRayResultCallback rayCallback(const btVector3& from, const btVector3& to, int group,
                                                       int mask)
{
    btCollisionWorld::ClosestRayResultCallback callback(from, to);
    callback.m_collisionFilterGroup = group;
    callback.m_collisionFilterMask = mask;
    return callback;
}

// Closest hit of a segment with the given filter; the callback says what.
btCollisionWorld::ClosestRayResultCallback rayTest(btDiscreteDynamicsWorld* world,
                                                   const Ogre::Vector3& from,
                                                   const Ogre::Vector3& to, int group, int mask)
{
    auto callback = rayCallback(toBullet(from), toBullet(to), group, mask);
    world->rayTest(toBullet(from), toBullet(to), callback);
    return callback;
}

// A candidate's distance (positive, so its bits order as the floats do)
// above its place in the order found.
std::uint64_t sortKey(std::uint32_t order, float distance)
{
    // For order 5 and distance 2.0f the bits are 0x40000000, giving key 0x4000000000000005: keys
    // sort by distance, then by order, and the low 32 bits give back the index into found_.
    std::uint32_t bits;
    std::memcpy(&bits, &distance, sizeof bits);
    return (std::uint64_t(bits) << 32) | order;
}

int rayMask(int excluded)
{
    // Ghost objects are always left out, so a ray never hits a query ghost; with excluded 0, every
    // other group in AllGroups can be hit.
    return AllGroups & ~excluded & ~COLLISION_GHOSTOBJECT;
}

} // namespace

PhysicsComponent::PhysicsComponent()
    : GameComponent("Physics")
    , sceneManager_(Ogre::Root::getSingleton().hasSceneManager("SceneManager")
                        ? Ogre::Root::getSingleton().getSceneManager("SceneManager")
                        : nullptr)
{
    configuration_ = new btDefaultCollisionConfiguration();
    dispatcher_ = new PhysicsDispatcher(configuration_);
    auto* broadphase = new btDbvtBroadphase();
    broadphase->m_deferedcollide = true;
    broadphase_ = broadphase;
    // Lets pair-caching ghosts, the character controllers' ghosts among them, keep their own
    // overlapping pairs as the broadphase adds and removes them.
    ghostPairCallback_ = new btGhostPairCallback();
    broadphase_->getOverlappingPairCache()->setInternalGhostPairCallback(ghostPairCallback_);
    dispatcher_->setWorldPairCache(broadphase_->getOverlappingPairCache());
    solver_ = new btSequentialImpulseConstraintSolver();
    world_ = new btDiscreteDynamicsWorld(dispatcher_, broadphase_, solver_, configuration_);
    // Without this algorithm, the btGImpactMeshShape of an accurate body would not collide with
    // anything.
    btGImpactCollisionAlgorithm::registerAlgorithm(dispatcher_);
    world_->setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // countStep runs after each substep and beforeStep before it. The pre-tick call must come
    // second: each call also sets the world user info, and beforeStep reads that as this
    // component.
    world_->setInternalTickCallback(&PhysicsComponent::countStep);
    world_->setInternalTickCallback(&PhysicsComponent::beforeStep, this, true);
    // Steps bring only active objects' bounds up to date; a body this
    // component moves while it sleeps has them brought up to date at once.
    world_->setForceUpdateAllAabbs(false);

    // The debug lines hang in the scene; a world built before any scene
    // (programs without one) draws none.
    if (sceneManager_) {
        debugDrawer_ = new DebugDrawer(sceneManager_->getRootSceneNode(), world_);
        debugDrawer_->setDebugMode(0);
        world_->setDebugDrawer(debugDrawer_);
    }

    // A plane at y = 1 in its own frame, moved down by 1, so the ground surface lies at world y 0.
    // It is kept in shapes_ so releaseShape never frees it; the destructor's sweep of the world
    // deletes ground_.
    btCollisionShape* groundShape = new btStaticPlaneShape(btVector3(0, 1, 0), 1.0f);
    shapes_["GroundShape"] = groundShape;
    ground_ = new btCollisionObject();
    ground_->setCollisionShape(groundShape);
    ground_->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -1, 0)));
    ground_->setFriction(1.0f);
    ground_->setCollisionFlags(ground_->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    world_->addCollisionObject(ground_, COLLISION_FLOOR, GroundCollisionMask);
    // Static, so each new component counts its updates from zero again.
    updateCounter_ = 0;
    // Entity events let accurate bodies, whose shape is built from the entity, be rebuilt when the
    // entity is replaced.
    MeshComponent::addEntityListener(this);
}

PhysicsComponent::~PhysicsComponent()
{
    MeshComponent::removeEntityListener(this);
    // Objects still registered (the component manager went before the
    // object manager) let go of their helpers first.
    while (!getRegisteredObjects().empty()) {
        GameObject* object = *getRegisteredObjects().begin();
        unregisterObject(object);
    }
    // Walked from the end because each removal shrinks the array; the ground and anything left is
    // freed along with its motion state.
    btCollisionObjectArray& objects = world_->getCollisionObjectArray();
    for (int i = objects.size() - 1; i >= 0; --i) {
        btCollisionObject* object = objects[i];
        if (btRigidBody* body = btRigidBody::upcast(object))
            delete body->getMotionState();
        world_->removeCollisionObject(object);
        delete object;
    }
    for (auto& entry : striders_)
        delete entry.second;
    for (auto& entry : shapes_)
        delete entry.second;
    // The world goes before the solver, broadphase, dispatcher and configuration it was built on,
    // and is detached from the drawer before the drawer goes.
    world_->setDebugDrawer(nullptr);
    delete world_;
    world_ = nullptr;
    delete solver_;
    delete broadphase_;
    delete ghostPairCallback_;
    delete dispatcher_;
    delete configuration_;
    delete debugDrawer_;
    debugDrawer_ = nullptr;
}

// Installed as the post-tick callback: one count per fixed substep.
void PhysicsComponent::countStep(btDynamicsWorld*, float)
{
    ++stepsOfLastUpdate_;
}

// Installed as the pre-tick callback with this component as user info, so the crowd is separated
// before each substep's character actions run.
void PhysicsComponent::beforeStep(btDynamicsWorld* world, float)
{
    static_cast<PhysicsComponent*>(world->getWorldUserInfo())->crowd_.separate();
}

void PhysicsComponent::onObjectRegister(GameObject* object)
{
    // The four flags exist before they are read below, so an object without them reads false.
    object->addAttribute(AttrPhysicsNeedsCharacterController, false, false);
    object->addAttribute(AttrPhysicsIsKinematicBody, false, false);
    object->addAttribute(AttrIsInterestedOfNearestGameObjects, false, false);
    object->addAttribute(AttrAvoidBeamEnabled, false, false);
    // An object without an entity gets no body or controller, but can still get a query ghost and
    // avoid beams.
    if (object->attributeExists(AttrEntity)) {
        if (object->getAttribute<bool>(AttrPhysicsNeedsCharacterController))
            createCharacterController(object);
        createBody(object);
    }
    if (object->getAttribute<bool>(AttrIsInterestedOfNearestGameObjects))
        createQueryGhost(object);
    if (object->getAttribute<bool>(AttrAvoidBeamEnabled))
        object->setAttribute(AttrAvoidBeamHits, new AvoidBeamTable(), false);
}

void PhysicsComponent::onObjectUnregister(GameObject* object)
{
    // Each release does nothing when its helper is absent.
    releaseBody(object);
    releaseCharacterController(object);
    releaseQueryGhost(object);
    releaseAvoidBeams(object);
    releaseNearestObjects(object);
    // Frees the observer's slot for another id.
    previousNearest_.forget(object->getID());
    // So that a later entityCreated for this id builds no body.
    bodiesToRebuild_.erase(object->getID());
}

void PhysicsComponent::entityDestroying(GameObject* object, Ogre::Entity*)
{
    // Only accurate shapes are built on the entity (through MeshStrider), so only those bodies go
    // with it; box shapes keep their body.
    if (!getRegisteredObjects().count(object) || !object->attributeExists(AttrPhysicsUseAccurateShape) ||
        !object->getAttribute<bool>(AttrPhysicsUseAccurateShape))
        return;
    if (!object->attributeExists(AttrPhysicsRigidBody) &&
        !object->attributeExists(AttrPhysicsCollisionObject))
        return;
    releaseBody(object);
    // Remembered so that entityCreated rebuilds the body with the new entity.
    bodiesToRebuild_.insert(object->getID());
}

void PhysicsComponent::entityCreated(GameObject* object, Ogre::Entity*)
{
    // erase returns 1 only for a rebuild still pending.
    if (bodiesToRebuild_.erase(object->getID()) && getRegisteredObjects().count(object))
        createBody(object);
}

void PhysicsComponent::releaseShape(btCollisionShape* shape)
{
    // Shapes recorded in shapes_ are shared by name and kept until the destructor; only unrecorded
    // shapes are freed here.
    for (const auto& entry : shapes_)
        if (entry.second == shape)
            return;
    auto strider = striders_.find(shape);
    delete shape;
    // The strider goes after the mesh shape built on it.
    if (strider != striders_.end()) {
        delete strider->second;
        striders_.erase(strider);
    }
}

void PhysicsComponent::releaseBody(GameObject* object)
{
    if (object->attributeExists(AttrPhysicsRigidBody)) {
        btRigidBody* body = object->getAttribute<btRigidBody*>(AttrPhysicsRigidBody);
        // Removed from the world before anything is deleted, and the shape is released last since
        // the body pointed at it. beamObstacles_ is invalidated whenever the world gains, loses or
        // moves an object, since beam rays are cast through it.
        world_->removeRigidBody(body);
        beamObstacles_.invalidate();
        btCollisionShape* shape = body->getCollisionShape();
        delete body->getMotionState();
        delete body;
        releaseShape(shape);
        object->removeAttribute(AttrPhysicsRigidBody);
    } else if (object->attributeExists(AttrPhysicsCollisionObject)) {
        btCollisionObject* body = object->getAttribute<btCollisionObject*>(AttrPhysicsCollisionObject);
        world_->removeCollisionObject(body);
        beamObstacles_.invalidate();
        btCollisionShape* shape = body->getCollisionShape();
        delete body;
        releaseShape(shape);
        object->removeAttribute(AttrPhysicsCollisionObject);
    }
}

void PhysicsComponent::releaseCharacterController(GameObject* object)
{
    if (!object->attributeExists(AttrPhysicsCharacterController))
        return;
    auto* controller =
        object->getAttribute<btKinematicCharacterController*>(AttrPhysicsCharacterController);
    btPairCachingGhostObject* ghost = controller->getGhostObject();
    // Every controller of this component is made by createCharacterController.
    crowd_.leave(static_cast<PhysicsCharacterController*>(controller));
    world_->removeAction(controller);
    world_->removeCollisionObject(ghost);
    beamObstacles_.invalidate();
    delete controller;
    // The capsule belongs to this ghost alone.
    delete ghost->getCollisionShape();
    delete ghost;
    object->removeAttribute(AttrPhysicsCharacterController);
}

void PhysicsComponent::releaseQueryGhost(GameObject* object)
{
    if (!object->attributeExists(AttrPhysicsGhostObject))
        return;
    auto* ghost = object->getAttribute<btPairCachingGhostObject*>(AttrPhysicsGhostObject);
    world_->removeCollisionObject(ghost);
    beamObstacles_.invalidate();
    // The sphere belongs to this ghost alone.
    delete ghost->getCollisionShape();
    delete ghost;
    object->removeAttribute(AttrPhysicsGhostObject);
}

void PhysicsComponent::releaseAvoidBeams(GameObject* object)
{
    if (!object->attributeExists(AttrAvoidBeamHits))
        return;
    delete object->getAttribute<AvoidBeamTable*>(AttrAvoidBeamHits);
    object->removeAttribute(AttrAvoidBeamHits);
}

void PhysicsComponent::releaseNearestObjects(GameObject* object)
{
    if (!object->attributeExists(AttrNearestGameObjects))
        return;
    NearestObjectTable* table = object->getAttribute<NearestObjectTable*>(AttrNearestGameObjects);
    // The table owns its per-type lists; entries may be null, and deleting null does nothing.
    for (auto& entry : *table)
        delete entry.second;
    delete table;
    object->removeAttribute(AttrNearestGameObjects);
}

void PhysicsComponent::createBody(GameObject* object)
{
    // Objects without the flag get box shapes.
    object->addAttribute(AttrPhysicsUseAccurateShape, false, false);
    const bool accurate = object->getAttribute<bool>(AttrPhysicsUseAccurateShape);
    Ogre::Entity* entity = object->getAttribute<Ogre::Entity*>(AttrEntity);

    Ogre::AxisAlignedBox box = entity->getBoundingBox();
    // The box follows the parent scene node's scale: a half size of (1, 2, 1) under scale 2
    // becomes (2, 4, 2).
    const Ogre::Vector3 scale =
        entity->getParentSceneNode() ? entity->getParentSceneNode()->getScale() : Ogre::Vector3::UNIT_SCALE;
    if (scale != Ogre::Vector3::UNIT_SCALE) {
        box.scale(scale);
        log("Scaled mesh " + entity->getName() + " by " + Ogre::StringConverter::toString(scale));
    }
    const Ogre::Vector3 half = box.getHalfSize();

    object->addAttribute(AttrPhysicsMass, 0.0f, false);
    const float mass = object->getAttribute<float>(AttrPhysicsMass);
    const std::string meshName = entity->getMesh()->getName();
    const std::string group =
        object->attributeExists(AttrMeshGroup) ? object->getAttribute<std::string>(AttrMeshGroup) : "";

    btCollisionShape* shape;
    // The first matching choice wins: the entity's mesh for accurate bodies; a 0.6 by 14 by 0.6
    // post for trees, lamp posts and traffic lights; AttrCollisionShapeSize as half extents; a
    // 2-unit cube for characters; otherwise the scaled bounding box.
    if (accurate) {
        MeshStrider* strider = new MeshStrider(entity);
        auto* mesh = new btGImpactMeshShape(strider);
        mesh->updateBound();
        shape = mesh;
        // Keyed by the shape so that releaseShape can free the strider with it.
        striders_[shape] = strider;
    } else if (group == "tree" || group == "road_lamp_post" || group == "road_traffic_light") {
        shape = new btBoxShape(btVector3(0.3f, 7.0f, 0.3f));
    } else if (object->attributeExists(AttrCollisionShapeSize)) {
        shape = new btBoxShape(toBullet(object->getAttribute<Ogre::Vector3>(AttrCollisionShapeSize)));
    } else if (object->getAttribute<bool>(AttrPhysicsNeedsCharacterController)) {
        shape = new btBoxShape(btVector3(1.0f, 1.0f, 1.0f));
    } else {
        shape = new btBoxShape(toBullet(half));
    }
    // Only the first shape made for a mesh name is recorded, since emplace leaves a recorded name
    // alone. That shape then outlives its body until the destructor, while later shapes for the
    // same name are freed with their bodies.
    shapes_.emplace(meshName, shape);

    // Group and mask default to 0.
    object->addAttribute(AttrCollisionType, 0, false);
    object->addAttribute(AttrCollidesWith, 0, false);
    const int collisionGroup = object->getAttribute<int>(AttrCollisionType);
    const int collisionMask = object->getAttribute<int>(AttrCollidesWith);

    Ogre::Vector3 origin = object->getAttribute<Ogre::Vector3>(AttrPosition);
    // Non-accurate bodies are centred at half their box height above the ground: half.y 1.5 puts
    // the centre at y 1.5 and the bottom at 0, whatever AttrPosition.y says.
    if (!accurate)
        origin.y = half.y;
    const btTransform transform =
        makeTransform(object->getAttribute<Ogre::Quaternion>(AttrOrientation), origin);

    // Static and door objects get a plain collision object: no mass, no motion state, and never
    // moved by a step.
    if (collisionGroup == COLLISION_STATIC || collisionGroup == COLLISION_DOOR) {
        auto* body = new btCollisionObject();
        body->setCollisionShape(shape);
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
        body->setWorldTransform(transform);
        // Hits report the parent object when there is one.
        body->setUserPointer(reportedObject(object));
        world_->addCollisionObject(body, collisionGroup, collisionMask);
        beamObstacles_.invalidate();
        object->setAttribute(AttrPhysicsCollisionObject, body, false);
        return;
    }

    // The motion state ties the body to the object's attributes, so the object must outlive it.
    auto* motionState = new OgreMotionState(object);
    btVector3 inertia(0, 0, 0);
    // A zero mass keeps zero inertia and makes Bullet treat the body as static.
    if (mass != 0.0f)
        shape->calculateLocalInertia(mass, inertia);
    auto* body = new btRigidBody(mass, motionState, shape, inertia);
    body->setWorldTransform(transform);
    body->setUserPointer(reportedObject(object));
    if (object->getAttribute<bool>(AttrPhysicsIsKinematicBody)) {
        // Replaces all flags; since it never sleeps, a kinematic body has its motion state read
        // before every step.
        body->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
    }
    world_->addRigidBody(body, collisionGroup, collisionMask);
    beamObstacles_.invalidate();
    object->setAttribute(AttrPhysicsRigidBody, body, false);
}

void PhysicsComponent::createCharacterController(GameObject* object)
{
    Ogre::Entity* entity = object->getAttribute<Ogre::Entity*>(AttrEntity);
    // The ghost starts at identity so that the controller's constructor can take the ghost's later
    // rotation as the turn that stands the capsule up.
    auto* ghost = new btPairCachingGhostObject();
    ghost->setWorldTransform(btTransform::getIdentity());
    // Half the entity's height becomes the capsule's cylinder: a 1.8-high box gives 0.9 plus two
    // 0.35 caps, 1.6 in all.
    const float height = entity->getBoundingBox().getSize().y * 0.5f;
    // Along its own Z: Bullet's controller turns the ghost so that its Z
    // points up the up axis given, which stands this capsule upright. A
    // capsule along its own Y would lie on its side.
    auto* capsule = new btCapsuleShapeZ(0.35f, height);
    ghost->setCollisionShape(capsule);
    ghost->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
    ghost->setUserPointer(reportedObject(object));
    // Step height 0 and +Y up; with no step height, a step can leave out Bullet's rise phase.
    auto* controller = new PhysicsCharacterController(ghost, capsule, 0.0f, btVector3(0.0f, 1.0f, 0.0f));
    // A missing type defaults to 0.
    object->addAttribute(AttrCollisionType, 0, false);
    // Soft enemies jostle: the crowd pushes them apart instead of their
    // ghosts meeting each other in Bullet, which keeps a crowd's steps cheap.
    // Walls, doors, props and the hero still stop them.
    const int group = object->getAttribute<int>(AttrCollisionType);
    int mask = CharacterCollisionMask;
    if (group == COLLISION_ENEMYSOFT) {
        mask &= ~COLLISION_ENEMYSOFT;
        crowd_.join(controller);
    }
    // The ghost stays at the origin until the object's position next changes in update().
    world_->addCollisionObject(ghost, group, mask);
    beamObstacles_.invalidate();
    world_->addAction(controller);
    // Stored as Bullet's class: the attribute holds that type.
    object->setAttribute(AttrPhysicsCharacterController,
                         static_cast<btKinematicCharacterController*>(controller), false);
}

void PhysicsComponent::updateCharacterController(GameObject* object)
{
    // Every controller of this component is made by createCharacterController.
    auto* controller = static_cast<PhysicsCharacterController*>(
        object->getAttribute<btKinematicCharacterController*>(AttrPhysicsCharacterController));
    // Runs before this update's step, so it copies where the previous steps left the ghost.
    const btTransform& transform = controller->getGhostObject()->getWorldTransform();
    Ogre::Vector3 position = toOgre(transform.getOrigin());
    // The character's height is flattened: AttrPosition.y is always 0 here.
    position.y = 0.0f;
    object->setAttribute(AttrPosition, position, false);
    // Not the ghost's own rotation: that holds the turn standing the capsule
    // up, which would tip the character's scene node over.
    object->setAttribute(AttrOrientation, toOgre(controller->getCharacterRotation()), false);
    Ogre::Vector3 walk = object->getAttribute<Ogre::Vector3>(AttrVelocity);
    walk.y = 0.0f;
    // The walk direction is a displacement per substep: velocity 5 gives 0.1, and 60 substeps a
    // second move 6 units a second.
    controller->setWalkDirection(toBullet(walk * 0.02f));
}

void PhysicsComponent::update(const Ogre::FrameEvent& evt)
{
    ++updateCounter_;
    // The world's bodies moved in the last step (objects added or removed
    // say so themselves).
    beamObstacles_.invalidate();
    NotificationService& notes = NotificationService::getSingleton();
    for (GameObject* object : getRegisteredObjects()) {
        // Avoid beams switched on or off, and their rays every 20th update.
        if (notes.hasAttributeChanged(object, AttrAvoidBeamEnabled)) {
            releaseAvoidBeams(object);
            if (isTrue(object, AttrAvoidBeamEnabled))
                object->setAttribute(AttrAvoidBeamHits, new AvoidBeamTable(), false);
        }
        // Every 20th update: counter values 20, 40, 60 and so on.
        if (isTrue(object, AttrAvoidBeamEnabled) && updateCounter_ % 20 == 0)
            updateAvoidBeams(object);

        // Everything below, query ghosts and character controllers included, applies only to
        // objects with a rigid body; static, door and entity-less objects stop here.
        if (!object->attributeExists(AttrPhysicsRigidBody))
            continue;
        btRigidBody* body = object->getAttribute<btRigidBody*>(AttrPhysicsRigidBody);
        const Ogre::Vector3 position = object->getAttribute<Ogre::Vector3>(AttrPosition);
        const Ogre::Quaternion facing = object->getAttribute<Ogre::Quaternion>(AttrEntityOrientation);

        if (changedTo(object, AttrIsControlledByPhysics, true)) {
            // When physics takes over, the body jumps to AttrPosition raised by its shape's
            // height, and its bounds are refreshed at once.
            const float height = shapeHeight(body->getCollisionShape());
            body->setWorldTransform(
                makeTransform(facing, position + Ogre::Vector3(0.0f, height, 0.0f)));
            world_->updateSingleAabb(body);
            beamObstacles_.moved(body);
        }
        // A changed position teleports. The ghost's new origin also ends the controller's rest,
        // and a dynamic body loses all velocity and force so it does not keep its old momentum.
        // Kinematic bodies instead read the position through their motion state.
        if (notes.hasAttributeChanged(object, AttrPosition)) {
            if (object->attributeExists(AttrPhysicsCharacterController)) {
                btCollisionObject* ghost =
                    object->getAttribute<btKinematicCharacterController*>(AttrPhysicsCharacterController)
                        ->getGhostObject();
                btTransform moved = ghost->getWorldTransform();
                moved.setOrigin(toBullet(position));
                ghost->setWorldTransform(moved);
            }
            if (!isTrue(object, AttrPhysicsIsKinematicBody)) {
                btTransform moved = body->getWorldTransform();
                moved.setOrigin(toBullet(position));
                body->setWorldTransform(moved);
                body->setLinearVelocity(btVector3(0, 0, 0));
                body->setAngularVelocity(btVector3(0, 0, 0));
                body->clearForces();
                world_->updateSingleAabb(body);
                beamObstacles_.moved(body);
            }
        }
        if (isTrue(object, AttrPhysicsNeedsCharacterController) &&
            object->attributeExists(AttrPhysicsCharacterController))
            updateCharacterController(object);
        // Impulse and torque attributes are used once and removed; activate wakes a sleeping body
        // so it responds.
        if (object->attributeExists(AttrPhysicsApplyImpulse)) {
            body->activate(true);
            body->applyCentralImpulse(
                toBullet(object->getAttribute<Ogre::Vector3>(AttrPhysicsApplyImpulse)));
            object->removeAttribute(AttrPhysicsApplyImpulse);
        }
        if (object->attributeExists(AttrPhysicsApplyTorque)) {
            body->activate(true);
            body->applyTorque(toBullet(object->getAttribute<Ogre::Vector3>(AttrPhysicsApplyTorque)));
            object->removeAttribute(AttrPhysicsApplyTorque);
        }

        // A query ghost is made when interest turns on; the ghost then follows AttrPosition and
        // the entity's facing, not the raised point it was made at.
        if (changedTo(object, AttrIsInterestedOfNearestGameObjects, true))
            createQueryGhost(object);
        if (object->attributeExists(AttrPhysicsGhostObject)) {
            auto* ghost = object->getAttribute<btPairCachingGhostObject*>(AttrPhysicsGhostObject);
            ghost->setWorldTransform(makeTransform(facing, position));
        }
    }

    // Runs before the step, so projectile rays are cast against where bodies stood after the
    // previous one.
    sweepProjectiles();

    // Reset so that countStep counts only this call's substeps.
    stepsOfLastUpdate_ = 0;
    world_->stepSimulation(evt.timeSinceLastFrame, MaxSteps, FixedStep);
    if (debugDrawer_)
        debugDrawer_->step();

    // Query ghosts see only each other and none moves during the step: they
    // are found where they stand now, through the grid.
    observers_.clear();
    observerRadii_.clear();
    // The widest radius sets the grid's column width: radii 3 and 6 give columns 3 wide.
    float widest = 0.0f;
    // Observers are the objects holding a query ghost, in registered-set order; their radii are
    // read fresh each update.
    for (GameObject* object : getRegisteredObjects())
        if (object->attributeExists(AttrPhysicsGhostObject)) {
            observers_.push_back(object);
            observerRadii_.push_back(object->getAttribute<float>(AttrQueryRadius));
            widest = std::max(widest, observerRadii_.back());
        }
    // Columns half as wide as the widest reach: an observer of a crowd then
    // measures a few dozen neighbours, not the whole crowd around it.
    queryGrid_.reset(widest * 0.5f);
    // Each ghost carries the index of its observer, whose id and type are
    // read once here, so that an observer's rebuild reads nothing of the
    // objects it finds; an object without a type is read (and fails) only
    // when an observer finds it.
    observerIds_.clear();
    observerTypes_.clear();
    observerSlots_.clear();
    observerOrigins_.clear();
    observerTables_.clear();
    for (std::size_t i = 0; i < observers_.size(); ++i) {
        GameObject* object = observers_[i];
        observerIds_.push_back(object->getID());
        // A slot stays with an id across updates until forget, so previousNearest_ can compare
        // with the last rebuild.
        observerSlots_.push_back(previousNearest_.slotOf(object->getID()));
        // Only a type held as an int is taken now; any other is left as UnknownType and read when
        // found.
        observerTypes_.push_back(object->attributeHolds<int>(AttrObjectType)
                                     ? object->getAttribute<int>(AttrObjectType)
                                     : UnknownType);
        observerOrigins_.push_back(object->getAttribute<btPairCachingGhostObject*>(AttrPhysicsGhostObject)
                                       ->getWorldTransform()
                                       .getOrigin());
        observerTables_.push_back(object->attributeExists(AttrNearestGameObjects)
                                      ? object->getAttribute<NearestObjectTable*>(AttrNearestGameObjects)
                                      : nullptr);
        // The tag is the observer's index into these parallel arrays.
        queryGrid_.add(observerOrigins_.back(), object, int(i));
    }
    queryGrid_.build();
    for (std::size_t i = 0; i < observers_.size(); ++i)
        updateNearestObjects(i);
    // No object is held past the update: the next one may find it deleted.
    observers_.clear();
    observerIds_.clear();
    observerTypes_.clear();
    observerSlots_.clear();
    observerOrigins_.clear();
    observerRadii_.clear();
    observerTables_.clear();
    queryGrid_.reset(0.0f);
}

GameObject* PhysicsComponent::rayTestObject(Ogre::Vector3 from, Ogre::Vector3 to, int excluded)
{
    if (!world_)
        return nullptr;
    auto callback = rayTest(world_, from, to, AllGroups, rayMask(excluded));
    if (!callback.hasHit())
        return nullptr;
    // Returns the reported object, which is the parent if one is set; the ground plane, which has
    // no user pointer, gives null.
    return static_cast<GameObject*>(callback.m_collisionObject->getUserPointer());
}

Ogre::Vector3 PhysicsComponent::rayTestPoint(Ogre::Vector3 from, Ogre::Vector3 to, int excluded)
{
    if (!world_)
        return Ogre::Vector3::ZERO;
    auto callback = rayTest(world_, from, to, AllGroups, rayMask(excluded));
    // A miss and a hit at the world origin both give ZERO.
    if (!callback.hasHit())
        return Ogre::Vector3::ZERO;
    return toOgre(callback.m_hitPointWorld);
}

void PhysicsComponent::createQueryGhost(GameObject* object)
{
    // Switched on again: the previous ghost and table go first.
    releaseQueryGhost(object);
    releaseNearestObjects(object);
    previousNearest_.forget(object->getID());

    // The default radius is 3. The grid reads AttrQueryRadius anew each update, while the sphere
    // keeps the radius it was made with.
    if (!object->attributeExists(AttrQueryRadius))
        object->setAttribute(AttrQueryRadius, 3.0f, false);
    const float radius = object->getAttribute<float>(AttrQueryRadius);
    auto* ghost = new btPairCachingGhostObject();
    ghost->setCollisionShape(new btSphereShape(radius));
    ghost->setUserPointer(object);
    float height = 0.0f;
    if (object->attributeExists(AttrEntity))
        height = object->getAttribute<Ogre::Entity*>(AttrEntity)->getBoundingBox().getSize().y * 0.5f;
    // Raised to half the entity's height; update() later places it at AttrPosition.
    ghost->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, height, 0)));
    ghost->setCollisionFlags(ghost->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (isTrue(object, AttrIsInterestedOfNearestGameObjects))
        object->setAttribute(AttrNearestGameObjects, new NearestObjectTable(), false);
    // Ghosts see only each other, and the query grid finds them far more
    // cheaply than broadphase pairs would (a crowd's ghosts overlap dozens
    // of others each): in the world the ghost pairs with nothing and is
    // never brought up to date by a step.
    ghost->forceActivationState(DISABLE_SIMULATION);
    // Mask 0 on top of DISABLE_SIMULATION: nothing in the world collides with it.
    world_->addCollisionObject(ghost, COLLISION_GHOSTOBJECT, 0);
    beamObstacles_.invalidate();
    object->setAttribute(AttrPhysicsGhostObject, ghost, false);
}

void PhysicsComponent::updateNearestObjects(std::size_t index)
{
    GameObject* observer = observers_[index];
    const int slot = observerSlots_[index];
    // begin and end run even without a table; end then leaves the memory empty, so once a table
    // appears, every neighbour is announced.
    previousNearest_.begin(slot);
    NearestObjectTable* table = observerTables_[index];
    if (!table) {
        // Without a table nothing is listed, announced or remembered.
        previousNearest_.end(slot);
        return;
    }
    // Lists are emptied but kept, so a type no longer found keeps an empty list.
    for (auto& entry : *table)
        if (entry.second)
            entry.second->clear();

    // Found in the grid's order, which decides ties and the order of the
    // announcements; then each type's candidates are sorted by distance, so
    // that each distance list is filled from its nearest entry on.
    const std::size_t count =
        queryGrid_.collectWithin(observerOrigins_[index], observerRadii_[index], found_);
    bucketsUsed_ = 0;
    std::vector<std::uint64_t>* keys = nullptr;
    int keysType = UnknownType;
    InteractionList* list = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        const PhysicsQueryGrid::Found& found = found_[i];
        // Skips whatever sits exactly at the observer's point, such as its own ghost.
        if (found.distance == 0.0f)
            continue;
        const std::size_t tag = std::size_t(found.tag);
        int type = observerTypes_[tag];
        if (type == UnknownType)
            type = found.object->getAttribute<int>(AttrObjectType);
        // Runs of one type reuse the last bucket without a search.
        if (!keys || type != keysType) {
            keys = &bucketOf(type);
            keysType = type;
        }
        keys->push_back(sortKey(std::uint32_t(i), found.distance));
        // A newcomer gets an "ObjectEnteredQueryRadius" interaction. The observer's list is read
        // only when a newcomer appears, so the observer must hold AttrInteractionList by then.
        if (previousNearest_.meet(observerSlots_[tag], observerIds_[tag])) {
            if (!list)
                list = observer->getAttribute<InteractionList*>(AttrInteractionList);
            list->add(new Interaction(found.object, observer, "ObjectEnteredQueryRadius"));
        }
    }
    // Tables are filled in ascending type order; only the buckets in use are sorted.
    if (bucketsUsed_ > 1)
        std::sort(buckets_.begin(), buckets_.begin() + std::ptrdiff_t(bucketsUsed_),
                  [](const TypeBucket& a, const TypeBucket& b) { return a.type < b.type; });
    for (std::size_t b = 0; b < bucketsUsed_; ++b) {
        std::vector<std::uint64_t>& ofType = buckets_[b].keys;
        std::sort(ofType.begin(), ofType.end());
        // A reference into the table, so a new list is stored in place.
        NearestObjectsByDistance*& byDistance = (*table)[buckets_[b].type];
        if (!byDistance)
            byDistance = new NearestObjectsByDistance();
        float last = 0.0f;
        // Keys for distances 2.0 (found fourth), 2.0 (found ninth) and 3.5 sort in that order: the
        // object found fourth takes 2.0, the ninth is dropped, and 3.5 follows.
        for (std::size_t k = 0; k < ofType.size(); ++k) {
            // The low 32 bits of a key are its index into found_.
            const PhysicsQueryGrid::Found& found = found_[std::size_t(ofType[k] & 0xffffffffu)];
            // A distance taken already keeps the first object found.
            if (k == 0 || found.distance != last)
                byDistance->appendFarthest(found.distance, found.object);
            last = found.distance;
        }
    }
    previousNearest_.end(slot);
}

std::vector<std::uint64_t>& PhysicsComponent::bucketOf(int type)
{
    // A linear search over the buckets in use. Buckets past bucketsUsed_ keep their storage for
    // the next observer and are cleared when reused.
    for (std::size_t b = 0; b < bucketsUsed_; ++b)
        if (buckets_[b].type == type)
            return buckets_[b].keys;
    if (bucketsUsed_ == buckets_.size())
        buckets_.emplace_back();
    TypeBucket& bucket = buckets_[bucketsUsed_++];
    bucket.type = type;
    bucket.keys.clear();
    return bucket.keys;
}

void PhysicsComponent::updateAvoidBeams(GameObject* object)
{
    // Three rays of length 3 along the velocity: one from the position, and two set 0.3 to either
    // side.
    const Ogre::Vector3 p = object->getAttribute<Ogre::Vector3>(AttrPosition);
    Ogre::Vector3 d = object->getAttribute<Ogre::Vector3>(AttrVelocity);
    d.normalise();
    d *= 3.0f;
    // For a velocity along +X, left turns d to +Z and right to -Z, so the side rays start at (0,
    // 0, 0.3) and (0, 0, -0.3) from p.
    const Ogre::Quaternion left(Ogre::Degree(-90.0f), Ogre::Vector3::UNIT_Y);
    const Ogre::Quaternion right(Ogre::Degree(90.0f), Ogre::Vector3::UNIT_Y);
    const Ogre::Vector3 offsets[3] = {Ogre::Vector3::ZERO, (left * d).normalisedCopy() * 0.3f,
                                      (right * d).normalisedCopy() * 0.3f};
    AvoidBeamTable* table = object->getAttribute<AvoidBeamTable*>(AttrAvoidBeamHits);
    // Hits are keyed by their distance from p, not from each ray's start.
    table->clear();
    for (const Ogre::Vector3& offset : offsets) {
        // As rayTestPoint(p + offset, p + offset + d, AvoidBeamExcluded).
        const btVector3 from = toBullet(p + offset), to = toBullet(p + offset + d);
        auto callback = rayCallback(from, to, AllGroups, rayMask(AvoidBeamExcluded));
        beamObstacles_.rayTest(world_, from, to, callback);
        if (!callback.hasHit())
            continue;
        const Ogre::Vector3 hit = toOgre(callback.m_hitPointWorld);
        // A hit at the world origin is dropped, as rayTestPoint would report it as a miss.
        if (hit != Ogre::Vector3::ZERO)
            table->emplace(p.distance(hit), hit);
    }
}

void PhysicsComponent::sweepProjectiles()
{
    for (GameObject* object : getRegisteredObjects()) {
        if (!object->attributeExists(AttrObjectType) ||
            object->getAttribute<int>(AttrObjectType) != OBJECT_PROJECTILE)
            continue;
        const Ogre::Vector3 current = object->getAttribute<Ogre::Vector3>(AttrPosition);
        // A projectile's first update only records where it is; each later one casts from there to
        // its current position.
        if (object->attributeExists(AttrProjectileLastPosition)) {
            const int mask = object->attributeExists(AttrProjectileCollidesWith)
                                 ? object->getAttribute<int>(AttrProjectileCollidesWith)
                                 : DefaultProjectileMask;
            // Cast as COLLISION_PROJECTILE, so a target whose own mask leaves out projectiles is
            // missed.
            auto callback = rayTest(world_, object->getAttribute<Ogre::Vector3>(AttrProjectileLastPosition),
                                    current, COLLISION_PROJECTILE, mask);
            if (callback.hasHit()) {
                // A hit without an object, such as the ground, sets nothing; AttrCollidedObject is
                // never cleared here.
                if (auto* hit = static_cast<GameObject*>(callback.m_collisionObject->getUserPointer()))
                    object->setAttribute(AttrCollidedObject, hit->getID(), false);
            }
        }
        object->setAttribute(AttrProjectileLastPosition, current, false);
    }
}

} // namespace Wyrmhollow
