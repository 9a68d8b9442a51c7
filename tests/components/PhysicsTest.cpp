/*
 * Drives the physics component through a headless ComponentScene and checks what it builds and
 * reports: ray hits under collision filters, static, dynamic and kinematic bodies, character
 * controllers, impulses, fixed stepping, accurate mesh shapes, motion-state write-back, the
 * world's lifecycle, and the debug drawer with its line buffers. Each test makes a scene with the
 * components it needs, sets attributes on prepared objects before registering them, then advances
 * frames and reads attributes or the Bullet objects stored in them. Attributes set before
 * registration shape the body; later changes are made with the third argument true and are seen on
 * following frames.
 */
#include "components/CollisionGroups.h"
#include "components/DebugDrawer.h"
#include "components/MeshStrider.h"
#include "components/OgreMotionState.h"
#include "components/PhysicsComponent.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "graphics/DynamicLines.h"
#include "tests/components/ComponentScene.h"
#include "tests/support/LogCapture.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <btBulletDynamicsCommon.h>

#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::ComponentScene;

namespace {

// The components that give an object a scene node, a mesh and a body, registered in this order.
const std::vector<std::string> Body = {"SceneNode", "Mesh", "Physics"};
// A crate that lies on the ground and on walls.
const int PropMask = COLLISION_FLOOR | COLLISION_PROP | COLLISION_STATIC;

// Registers at once, so the body exists when this returns; the default half size of 0.5 gives a
// unit cube.
GameObject* box(ComponentScene& scene, const Ogre::Vector3& position, int group, int mask,
                const Ogre::Vector3& half = Ogre::Vector3(0.5f))
{
    GameObject* object = scene.prepare(position, half, group, mask);
    scene.registerTo(object, Body);
    return object;
}

// Two boxes in one mesh (the second 6 units along x) with an accurate shape.
GameObject* accurateBuilding(ComponentScene& scene)
{
    // The prepared half size is zero because the mesh name set next supplies the geometry.
    GameObject* building =
        scene.prepare(Ogre::Vector3(0, 0.5f, 0), Ogre::Vector3::ZERO, COLLISION_STATIC, GroundCollisionMask);
    building->setAttribute(AttrMeshName, ComponentScene::twoBoxMesh(Ogre::Vector3(6, 1.5f, 0)), false);
    // With this flag the shape follows the mesh's triangles, so the gap between the two boxes
    // stays empty.
    building->setAttribute(AttrPhysicsUseAccurateShape, true, false);
    scene.registerTo(building, Body);
    return building;
}

// A 1 kg crate at the origin, handed to the physics (it falls and lies on
// the ground and on walls).
GameObject* crateUnderPhysics(ComponentScene& scene)
{
    // The mass makes the body dynamic, and PropMask lets it rest on the floor, props and static
    // objects.
    GameObject* crate = scene.prepare(Ogre::Vector3(0, 0, 0), Ogre::Vector3(0.5f), int(COLLISION_PROP), PropMask);
    crate->setAttribute(AttrPhysicsMass, 1.0f, false);
    scene.registerTo(crate, Body);
    // Unlike the attributes above, this is set after registering and with the third argument true.
    crate->setAttribute(AttrIsControlledByPhysics, true, true);
    return crate;
}

// Only bodies that have a btRigidBody attribute can be read here; static and door groups get a
// plain collision object instead.
btRigidBody* bodyOf(GameObject* object)
{
    return object->getAttribute<btRigidBody*>(AttrPhysicsRigidBody);
}

} // namespace

// Rays from x = -10 to x = 10 along the line y = 0.5 (z = 0), with one
// object standing on the ground at x = 0 and, for the exclusion case, a
// second one behind it at x = 5.
TEST(PhysicsRays, TheCollisionFilterDecidesWhatARayHits)
{
    // A group of -1 leaves both group and mask unset; excluded is passed to rayTestObject as the
    // group to skip.
    struct Case
    {
        const char* what;
        int group, mask, excluded;
        bool hitsFirst;
    };
    const Case cases[] = {
        {"ordinary prop", COLLISION_PROP, GroundCollisionMask, 0, true},
        {"mask 0 is never hit", COLLISION_PROP, 0, 0, false},
        {"group 0 is never hit", 0, GroundCollisionMask, 0, false},
        {"no group or mask given", -1, -1, 0, false},
        {"hero excluded: the ray passes", COLLISION_HERO, CharacterCollisionMask, COLLISION_HERO, false},
        {"hero not excluded", COLLISION_HERO, CharacterCollisionMask, COLLISION_PROP, true},
        {"static objects are hit", COLLISION_STATIC, GroundCollisionMask, 0, true},
    };
    // A fresh scene per case, so no body from an earlier case stays in the world.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComponentScene scene({"SceneNode", "Mesh", "Physics"});
        GameObject* first = scene.prepare(Ogre::Vector3::ZERO, Ogre::Vector3(0.5f));
        // Skipped for the unset case, which leaves prepare's own group and mask of 0.
        if (c.group >= 0) {
            first->setAttribute(AttrCollisionType, c.group, false);
            first->setAttribute(AttrCollidesWith, c.mask, false);
        }
        scene.registerTo(first, Body);
        // The box behind tells a ray that passes the first object from a ray that hits nothing.
        GameObject* behind = box(scene, Ogre::Vector3(5, 0, 0), COLLISION_PROP, GroundCollisionMask);
        scene.frame();
        GameObject* hit = PhysicsComponent::rayTestObject(Ogre::Vector3(-10, 0.5f, 0),
                                                          Ogre::Vector3(10, 0.5f, 0), c.excluded);
        // The ray runs along y = 0.5, through the middle of both unit cubes standing on the
        // ground.
        EXPECT_EQ(hit, c.hitsFirst ? first : behind);
    }
}

TEST(PhysicsRays, TheGroundAndQueryGhostsAreNeverReported)
{
    ComponentScene scene({"SceneNode", "Mesh", "Physics"});
    // Prepared without a group, so its body can't be hit and only its ghost lies in the ray's way.
    GameObject* watcher = scene.prepare(Ogre::Vector3(0, 0, 0), Ogre::Vector3(0.5f));
    watcher->setAttribute(AttrIsInterestedOfNearestGameObjects, true, false);
    watcher->setAttribute(AttrQueryRadius, 4.0f, false);
    scene.registerTo(watcher, Body); // group and mask 0: only its ghost could be hit
    scene.frame();
    ASSERT_TRUE(watcher->attributeExists(AttrPhysicsGhostObject));
    // Through the ghost's sphere (radius 4 around the origin) down to the ground.
    EXPECT_EQ(PhysicsComponent::rayTestObject(Ogre::Vector3(2, 10, 0), Ogre::Vector3(2, -1, 0), 0),
              nullptr);
    // The ground gives a point even though rayTestObject above reports no object for the same ray.
    const Ogre::Vector3 groundHit =
        PhysicsComponent::rayTestPoint(Ogre::Vector3(2, 10, 0), Ogre::Vector3(2, -1, 0), 0);
    EXPECT_NEAR(groundHit.y, 0.0f, 1e-4f);
    // Ending at y = 5 the ray stops short of the ground and of the ghost's sphere (at x = 2 its
    // top is about 3.46), and the zero vector is what comes back for no hit.
    EXPECT_EQ(PhysicsComponent::rayTestPoint(Ogre::Vector3(2, 10, 0), Ogre::Vector3(2, 5, 0), 0),
              Ogre::Vector3::ZERO);
}

TEST(PhysicsBodies, StaticAndDoorGroupsGetStaticObjectsThatPositionChangesDoNotMove)
{
    // Both groups must behave the same: fixed where they were built.
    for (int group : {COLLISION_STATIC, COLLISION_DOOR}) {
        ComponentScene scene({"SceneNode", "Mesh", "Physics"});
        GameObject* wall = box(scene, Ogre::Vector3(3, 0, 0), group, GroundCollisionMask,
                               Ogre::Vector3(1, 2, 1));
        // No rigid body attribute for these groups, only the collision object read next.
        EXPECT_FALSE(wall->attributeExists(AttrPhysicsRigidBody));
        auto* body = wall->getAttribute<btCollisionObject*>(AttrPhysicsCollisionObject);
        EXPECT_TRUE(body->isStaticObject());
        // Half height 2 on a position of y = 0 lifts the origin to 2, so the box stands on the
        // ground.
        EXPECT_FLOAT_EQ(body->getWorldTransform().getOrigin().y(), 2.0f); // stands on the ground
        wall->setAttribute(AttrPosition, Ogre::Vector3(30, 0, 0), true);
        scene.frames(3);
        // After three frames the notified move to x = 30 has still not moved the body from x = 3.
        EXPECT_FLOAT_EQ(body->getWorldTransform().getOrigin().x(), 3.0f);
    }
}

TEST(PhysicsBodies, AMovedDynamicBodyStopsWhereItIsPut)
{
    ComponentScene scene({"SceneNode", "Mesh", "Physics"});
    GameObject* crate = scene.prepare(Ogre::Vector3(0, 0, 0), Ogre::Vector3(0.5f), int(COLLISION_PROP), GroundCollisionMask);
    crate->setAttribute(AttrPhysicsMass, 1.0f, false);
    scene.registerTo(crate, Body);
    // The velocity is set on the body directly, before the move, so the test sees whether the move
    // clears it.
    bodyOf(crate)->setLinearVelocity(btVector3(4, 0, 0));
    crate->setAttribute(AttrPosition, Ogre::Vector3(7, 3, 1), true);
    scene.frame(); // the notification becomes readable
    scene.frame(); // the physics update moves the body
    EXPECT_LT(bodyOf(crate)->getLinearVelocity().length(), 0.5f);
    // Only x and z are checked because gravity acts on y during the step.
    EXPECT_NEAR(crate->getAttribute<Ogre::Vector3>(AttrPosition).x, 7.0f, 1e-3f);
    EXPECT_NEAR(crate->getAttribute<Ogre::Vector3>(AttrPosition).z, 1.0f, 1e-3f);
}

// Steps bring only active bodies' bounds up to date: a body put elsewhere
// while it sleeps must be found at its new place all the same.
TEST(PhysicsBodies, ASleepingBodyPutElsewhereIsFoundThere)
{
    ComponentScene scene({"SceneNode", "Mesh", "Physics"});
    GameObject* crate = crateUnderPhysics(scene);
    // 300 frames of 1/30 s give ten seconds of resting time, which the assert below relies on to
    // reach the sleeping state.
    scene.frames(300, 1.0f / 30.0f);
    ASSERT_EQ(bodyOf(crate)->getActivationState(), ISLAND_SLEEPING);
    crate->setAttribute(AttrPosition, Ogre::Vector3(7, 0, 1), true);
    scene.frames(2);
    // Straight down onto the new place, stopping above the ground so the ground itself can't
    // answer.
    EXPECT_EQ(PhysicsComponent::rayTestObject(Ogre::Vector3(7, 10, 1), Ogre::Vector3(7, 0.1f, 1), 0), crate);
    // The old place must be empty, not still holding the body's old bounds.
    EXPECT_EQ(PhysicsComponent::rayTestObject(Ogre::Vector3(0, 10, 0), Ogre::Vector3(0, 0.1f, 0), 0), nullptr);
}

TEST(PhysicsBodies, BoxesFallAndComeToRestOnTheGround)
{
    ComponentScene scene({"SceneNode", "Mesh", "Physics"});
    GameObject* crate = crateUnderPhysics(scene);
    scene.frame();
    scene.frame(); // lifted one body height above its position
    // Prepared at y = 0 with half height 0.5 and lifted one height, so above 0.9 before it has
    // fallen far.
    EXPECT_GT(crate->getAttribute<Ogre::Vector3>(AttrPosition).y, 0.9f);
    scene.frames(180);
    // After 180 frames it rests with its centre half its height above the ground.
    EXPECT_NEAR(crate->getAttribute<Ogre::Vector3>(AttrPosition).y, 0.5f, 0.02f);
}

TEST(PhysicsStep, ASlowFrameTakesAtMostSevenFixedSteps)
{
    // Only the physics component: stepping needs no bodies.
    ComponentScene scene({"Physics"});
    const struct
    {
        float seconds;
        int steps;
    } cases[] = {{1.0f / 60.0f, 1}, {0.05f, 3}, {0.2f, 7}, {1.0f, 7}};
    for (const auto& c : cases) {
        scene.frame(c.seconds);
        EXPECT_EQ(PhysicsComponent::getStepsOfLastUpdate(), c.steps) << c.seconds;
    }
}

TEST(PhysicsCharacters, AControllerWalksOnTheGroundAtItsVelocity)
{
    ComponentScene scene({"SceneNode", "Mesh", "Physics"});
    // Soft enemy group, colliding only with static objects and the hero; half size 0.5 by 1 by
    // 0.5.
    GameObject* walker = scene.prepare(Ogre::Vector3(0, 0, 0), Ogre::Vector3(0.5f, 1.0f, 0.5f), int(COLLISION_ENEMYSOFT), int(COLLISION_STATIC | COLLISION_HERO));
    walker->setAttribute(AttrPhysicsNeedsCharacterController, true, false);
    walker->setAttribute(AttrPhysicsIsKinematicBody, true, false);
    // Moves along +x only, so z must not change.
    walker->setAttribute(AttrVelocity, Ogre::Vector3(3, 0, 0), false);
    scene.registerTo(walker, Body);
    scene.frames(30); // settles on the ground
    const Ogre::Vector3 start = walker->getAttribute<Ogre::Vector3>(AttrPosition);
    scene.frames(60);
    const Ogre::Vector3 end = walker->getAttribute<Ogre::Vector3>(AttrPosition);
    // 0.02 of the velocity per fixed step, 60 steps a second.
    EXPECT_NEAR(end.x - start.x, 3.6f, 0.05f);
    EXPECT_NEAR(end.z, start.z, 1e-3f);
    // The position attribute keeps the feet at ground level, while the box origin below is one
    // half height up.
    EXPECT_EQ(end.y, 0.0f);
    // Its kinematic box follows, standing on the ground (box shape of half size 1).
    EXPECT_NEAR(bodyOf(walker)->getWorldTransform().getOrigin().x(), end.x, 0.1f);
    // Half height 1 puts the kinematic box's origin at y = 1.
    EXPECT_NEAR(bodyOf(walker)->getWorldTransform().getOrigin().y(), 1.0f, 1e-4f);
}

// Bullet turns the controller's ghost to stand its capsule up along Y; that
// turn is the capsule's, not the character's, whose scene node must stay upright.
TEST(PhysicsCharacters, AControllerLeavesItsCharacterUpright)
{
    ComponentScene scene({"SceneNode", "Mesh", "Physics"});
    GameObject* walker = scene.prepare(Ogre::Vector3(0, 0, 0), Ogre::Vector3(0.5f, 1.0f, 0.5f),
                                       int(COLLISION_ENEMYSOFT), int(COLLISION_STATIC | COLLISION_HERO));
    walker->setAttribute(AttrPhysicsNeedsCharacterController, true, false);
    walker->setAttribute(AttrPhysicsIsKinematicBody, true, false);
    // Walking along +z, so any turn of the character would show in the orientation read below.
    walker->setAttribute(AttrVelocity, Ogre::Vector3(0, 0, 2), false);
    scene.registerTo(walker, Body);
    scene.frames(30);
    const Ogre::Quaternion orientation = walker->getAttribute<Ogre::Quaternion>(AttrOrientation);
    // Within a tenth of a degree of no turn at all, despite the ghost's own rotation.
    EXPECT_TRUE(orientation.equals(Ogre::Quaternion::IDENTITY, Ogre::Degree(0.1f))) << orientation;
    // The scene node's up axis, which must still point along +y.
    const Ogre::Vector3 up = walker->getAttribute<Ogre::SceneNode*>(AttrSceneNode)->getOrientation() *
                             Ogre::Vector3::UNIT_Y;
    EXPECT_NEAR(up.y, 1.0f, 1e-4f) << up;
    // It still walks where its velocity says.
    EXPECT_GT(walker->getAttribute<Ogre::Vector3>(AttrPosition).z, 0.5f);
}

TEST(PhysicsCharacters, AWalkerSteersIntoAWallAndStopsThere)
{
    // Movement is added so the walker's velocity comes from steering rather than being set
    // directly.
    ComponentScene scene({"Movement", "SceneNode", "Mesh", "Physics"});
    // Placed far off along -x, away from the walker's path towards the wall.
    scene.create()->setAttribute(AttrPosition, Ogre::Vector3(-50, 0, 0), false); // the hero
    // Half width 0.5 at x = 3, 5 deep along z so the walker can't slip past it.
    box(scene, Ogre::Vector3(3, 0, 0), COLLISION_STATIC, GroundCollisionMask, Ogre::Vector3(0.5f, 2, 5));
    GameObject* walker = scene.prepare(Ogre::Vector3::ZERO, Ogre::Vector3(0.5f, 1.0f, 0.5f),
                                       COLLISION_ENEMYSOFT, COLLISION_STATIC);
    walker->setAttribute(AttrPhysicsNeedsCharacterController, true, false);
    walker->setAttribute(AttrPhysicsIsKinematicBody, true, false);
    // Steering along +x at speed 1.
    walker->setAttribute(AttrSteeringVector, Ogre::Vector3(1, 0, 0), false);
    walker->setAttribute(AttrTargetSpeed, 1, false);
    walker->setAttribute(AttrWalkingSpeed, 1.0f, false);
    scene.registerTo(walker, {"SceneNode", "Mesh", "Movement", "Physics"});
    scene.frames(30);
    const float start = walker->getAttribute<Ogre::Vector3>(AttrPosition).x;
    scene.frames(30);
    // 30 frames at 0.02 of speed 1 per step: 0.6 along x.
    EXPECT_NEAR(walker->getAttribute<Ogre::Vector3>(AttrPosition).x - start, 0.6f, 0.03f);
    // 240 more frames would carry it 4.8 further, far past the wall if nothing stopped it.
    scene.frames(240);
    const float x = walker->getAttribute<Ogre::Vector3>(AttrPosition).x;
    // The walker's half width of 0.5 keeps its centre short of the face.
    EXPECT_LT(x, 2.5f);  // the wall's face is at 2.5
    EXPECT_GT(x, 1.5f);  // it did walk up to it
}

TEST(PhysicsForces, AnImpulseIsAppliedOncePerRequest)
{
    ComponentScene scene({"SceneNode", "Mesh", "Physics"});
    // Prepared without a group, the group is set just below.
    GameObject* crate = scene.prepare(Ogre::Vector3(0, 0, 0), Ogre::Vector3(0.5f));
    crate->setAttribute(AttrCollisionType, int(COLLISION_PROP), false);
    crate->setAttribute(AttrCollidesWith, 0, false); // floats: nothing slows it down
    // Mass 2, so an impulse of 8 adds a velocity of 8 / 2 = 4.
    crate->setAttribute(AttrPhysicsMass, 2.0f, false);
    scene.registerTo(crate, Body);
    // Gravity is switched off on the body itself, after registering has built it.
    bodyOf(crate)->setGravity(btVector3(0, 0, 0));
    // Two frames first so the body is in place before the impulse is asked for.
    scene.frames(2);
    crate->setAttribute(AttrPhysicsApplyImpulse, Ogre::Vector3(0, 0, 8), false);
    scene.frame();
    // The request is removed once applied; that is why the velocity stays at 4 over the next
    // frames.
    EXPECT_FALSE(crate->attributeExists(AttrPhysicsApplyImpulse));
    EXPECT_NEAR(bodyOf(crate)->getLinearVelocity().z(), 4.0f, 1e-3f);
    scene.frames(3);
    EXPECT_NEAR(bodyOf(crate)->getLinearVelocity().z(), 4.0f, 1e-3f);
    // A second request adds another 4, giving 8.
    crate->setAttribute(AttrPhysicsApplyImpulse, Ogre::Vector3(0, 0, 8), false);
    scene.frame();
    EXPECT_NEAR(bodyOf(crate)->getLinearVelocity().z(), 8.0f, 1e-3f);
}

TEST(PhysicsBodies, AScaledEntityNodeScalesTheBodyAndIsLoggedOnce)
{
    ComponentScene scene({"SceneNode", "Mesh", "Physics"});
    // Half size 1: two units high before scaling.
    GameObject* crate = scene.prepare(Ogre::Vector3(0, 0, 0), Ogre::Vector3(1.0f));
    // Scene node and mesh come first so the entity's node exists and can be scaled before physics
    // reads it.
    scene.registerTo(crate, {"SceneNode", "Mesh"});
    crate->getAttribute<Ogre::SceneNode*>(AttrEntitySceneNode)->setScale(2, 2, 2);
    // Cleared so the count below sees only what registering to physics writes.
    scene.ogre().gameLog().clear();
    scene.registerTo(crate, {"Physics"});
    // The scale factors are logged as they are read from the entity's node.
    const std::string line = "LUA: Scaled mesh GameObject0_Entity by 2 2 2";
    EXPECT_EQ(scene.ogre().gameLog().count(line), 1u);
    // 4 units high once scaled: the body stands at height 2.
    EXPECT_FLOAT_EQ(bodyOf(crate)->getWorldTransform().getOrigin().y(), 2.0f);
}

TEST(PhysicsBodies, AccurateShapesReadEverySubmeshOfTheMesh)
{
    ComponentScene scene({"SceneNode", "Mesh", "Physics"});
    // Two boxes in one mesh: a cube at the origin and a box at x = 6.
    GameObject* building = accurateBuilding(scene);
    scene.frame();
    // The first submesh (a unit cube) and the second (a tall box at x = 6).
    EXPECT_EQ(PhysicsComponent::rayTestObject(Ogre::Vector3(0, 10, 0), Ogre::Vector3(0, 0.1f, 0), 0),
              building);
    const Ogre::Vector3 top =
        PhysicsComponent::rayTestPoint(Ogre::Vector3(6, 10, 0), Ogre::Vector3(6, 0.1f, 0), 0);
    EXPECT_NEAR(top.y, 4.0f, 1e-3f);
    // Between the two boxes: a single box around the whole mesh would have been hit here.
    EXPECT_EQ(PhysicsComponent::rayTestObject(Ogre::Vector3(3, 10, 0), Ogre::Vector3(3, 0.1f, 0), 0),
              nullptr);
}

TEST(PhysicsMotionState, KinematicBodiesStandOnTheGroundWhateverTheirHeight)
{
    ComponentScene scene({"SceneNode", "Mesh", "Physics"});
    // Prepared at y = 12 with half size 1.
    GameObject* lift = scene.prepare(Ogre::Vector3(4, 12, 0), Ogre::Vector3(1.0f));
    lift->setAttribute(AttrPhysicsIsKinematicBody, true, false);
    scene.registerTo(lift, Body);
    scene.frame();
    btTransform transform;
    bodyOf(lift)->getMotionState()->getWorldTransform(transform);
    // The motion state puts the body on the ground, half height 1, whatever the height of 12; x is
    // kept.
    EXPECT_FLOAT_EQ(transform.getOrigin().y(), 1.0f);
    EXPECT_FLOAT_EQ(transform.getOrigin().x(), 4.0f);
    // The body's own transform agrees with its motion state.
    EXPECT_FLOAT_EQ(bodyOf(lift)->getWorldTransform().getOrigin().y(), 1.0f);
}

TEST(PhysicsMotionState, WritesBackExceptAtHeight100AndTurnsHalfTurnsIntoIdentity)
{
    // Ogre is set up without a scene so that the object and motion state can be used on their own.
    Testing::HeadlessOgre ogre;
    // Made directly, not through the object manager or any component.
    GameObject object(5);
    object.setAttribute(AttrPosition, Ogre::Vector3(1, 2, 3), false);
    object.setAttribute(AttrOrientation, Ogre::Quaternion::IDENTITY, false);
    OgreMotionState state(&object);

    const btQuaternion halfTurn(0, 1, 0, 0); // half a turn about y: w is exactly 0
    state.setWorldTransform(btTransform(halfTurn, btVector3(7, 8, 9)));
    EXPECT_EQ(object.getAttribute<Ogre::Vector3>(AttrPosition), Ogre::Vector3(7, 8, 9));
    // A rotation with w = 0 is written back as identity rather than as a half turn.
    EXPECT_EQ(object.getAttribute<Ogre::Quaternion>(AttrOrientation), Ogre::Quaternion::IDENTITY);

    const btQuaternion quarter(btVector3(0, 1, 0), SIMD_HALF_PI);
    // At height exactly 100 nothing is written: the position stays (7, 8, 9).
    state.setWorldTransform(btTransform(quarter, btVector3(1, 100, 1)));
    EXPECT_EQ(object.getAttribute<Ogre::Vector3>(AttrPosition), Ogre::Vector3(7, 8, 9));
    // Half a unit higher the write happens, along with the quarter turn's 90 degree yaw.
    state.setWorldTransform(btTransform(quarter, btVector3(1, 100.5f, 1)));
    EXPECT_EQ(object.getAttribute<Ogre::Vector3>(AttrPosition), Ogre::Vector3(1, 100.5f, 1));
    EXPECT_NEAR(object.getAttribute<Ogre::Quaternion>(AttrOrientation).getYaw().valueDegrees(), 90.0f,
                1e-3f);
}

TEST(PhysicsLifecycle, UnregisteringFreesEveryHelperAndARestartLeavesNothingBehind)
{
    // Two games in a row check that the first leaves nothing behind for the second.
    for (int game = 0; game < 2; ++game) {
        SCOPED_TRACE(game);
        ComponentScene scene({"SceneNode", "Mesh", "Physics"});
        // The world is reached through the class, and a scene creates it.
        btDiscreteDynamicsWorld* world = PhysicsComponent::getWorld();
        ASSERT_NE(world, nullptr);
        // A new world holds the ground and nothing else.
        EXPECT_EQ(world->getNumCollisionObjects(), 1); // the ground
        EXPECT_TRUE(Ogre::MaterialManager::getSingleton().resourceExists(
            DebugDrawer::MaterialName, DebugDrawer::ResourceGroup));

        // A character controller, a query ghost and avoid beams: each adds objects that deleting
        // must remove.
        GameObject* walker = scene.prepare(Ogre::Vector3(0, 0, 0), Ogre::Vector3(0.5f, 1, 0.5f));
        walker->setAttribute(AttrCollisionType, int(COLLISION_ENEMYSOFT), false);
        walker->setAttribute(AttrPhysicsNeedsCharacterController, true, false);
        walker->setAttribute(AttrIsInterestedOfNearestGameObjects, true, false);
        walker->setAttribute(AttrAvoidBeamEnabled, true, false);
        walker->setAttribute(AttrVelocity, Ogre::Vector3(1, 0, 0), false);
        scene.registerTo(walker, Body);
        box(scene, Ogre::Vector3(5, 0, 0), COLLISION_STATIC, GroundCollisionMask);
        scene.frames(2);
        EXPECT_EQ(world->getNumCollisionObjects(), 5); // ground, body, controller, ghost, wall

        // Deleting with false takes effect at once, as the count on the next line shows.
        ObjectManager::getSingleton().deleteObject(walker->getID(), false);
        EXPECT_EQ(world->getNumCollisionObjects(), 2);
        // The second game keeps the material of the first.
    }
    // Destroying the last scene also destroys the world.
    EXPECT_EQ(PhysicsComponent::getWorld(), nullptr);
}

TEST(PhysicsDebugDrawer, DrawsTheWorldOnlyWhileSwitchedOn)
{
    ComponentScene scene({"SceneNode", "Mesh", "Physics"});
    box(scene, Ogre::Vector3(0, 0, 0), COLLISION_PROP, GroundCollisionMask);
    // The lines are fetched once; the same buffer is read before and after switching.
    DynamicLines* lines = PhysicsComponent::getDebugDrawer()->getLines();
    scene.frame();
    // Drawing is off by default: nothing is put in the buffer and its bounds stay at zero.
    EXPECT_EQ(PhysicsComponent::getDebugDrawer()->getDebugMode(), 0);
    EXPECT_EQ(lines->getNumPoints(), 0u);
    EXPECT_EQ(lines->getBoundingBox().getMinimum(), Ogre::Vector3::ZERO);
    EXPECT_EQ(lines->getBoundingBox().getMaximum(), Ogre::Vector3::ZERO);

    // Any non-zero mode switches drawing on for the next frame.
    PhysicsComponent::getDebugDrawer()->setDebugMode(1);
    scene.frame();
    // The box's wire frame reached the buffer; the list is cleared for the next frame.
    EXPECT_GT(lines->getVertexCapacity(), 8u);
    // The box's top at y = 1 is inside the drawn bounds.
    EXPECT_GE(lines->getBoundingBox().getMaximum().y, 1.0f - 1e-4f);
    PhysicsComponent::getDebugDrawer()->setDebugMode(0);
    // Switched off, the next frame leaves the bounds at zero again.
    scene.frame();
    EXPECT_EQ(lines->getBoundingBox().getMaximum(), Ogre::Vector3::ZERO);
}

TEST(DynamicLinesTest, BufferCapacitiesAreTheNextPowersOfTwoAndShrinkWithTheContent)
{
    Testing::HeadlessOgre ogre;
    DynamicLines lines;
    for (int i = 0; i < 5; ++i)
        lines.addPoint(Ogre::Vector3(float(i), float(-i), 2.0f));
    lines.update();
    // Five points need the next power of two, eight.
    EXPECT_EQ(lines.getVertexCapacity(), 8u);
    EXPECT_EQ(lines.getBoundingBox().getMinimum(), Ogre::Vector3(0, -4, 2));
    EXPECT_EQ(lines.getBoundingBox().getMaximum(), Ogre::Vector3(4, 0, 2));
    lines.clear();
    lines.addPoint(Ogre::Vector3(1, 1, 1));
    lines.update();
    // One point after eight shrinks the buffer to two.
    EXPECT_EQ(lines.getVertexCapacity(), 2u);
    lines.clear();
    lines.update();
    // An empty buffer keeps a capacity of one, and its bounds go back to zero.
    EXPECT_EQ(lines.getVertexCapacity(), 1u);
    EXPECT_EQ(lines.getBoundingBox().getMaximum(), Ogre::Vector3::ZERO);

    // Rows of current capacity, points needed and the capacity expected: 0 for 5 grows to 8, 8 for
    // 5 stays, 8 for 3 shrinks to 4, 4 for 2 stays at 4.
    const size_t table[][3] = {{0, 0, 1}, {0, 1, 1}, {0, 5, 8}, {8, 5, 8}, {8, 3, 4},
                               {8, 9, 16}, {4, 2, 4}, {16, 1, 2}};
    for (const auto& row : table)
        EXPECT_EQ(DynamicRenderable::nextCapacity(row[0], row[1]), row[2])
            << row[0] << " for " << row[1];
}

TEST(PhysicsBodies, AnAccurateShapeFollowsANewMesh)
{
    // Physics is listed before the scene node and mesh here.
    ComponentScene scene({"Physics", "SceneNode", "Mesh"});
    GameObject* building = accurateBuilding(scene);
    // The same two boxes, now with the second at x = -6, sent with the third argument true.
    building->setAttribute(AttrMeshName, ComponentScene::twoBoxMesh(Ogre::Vector3(-6, 1.5f, 0)), true);
    scene.frames(3);
    EXPECT_EQ(PhysicsComponent::rayTestObject(Ogre::Vector3(-6, 10, 0), Ogre::Vector3(-6, 0.1f, 0), 0),
              building);
    // The old second box at x = 6 must be gone from the shape.
    EXPECT_EQ(PhysicsComponent::rayTestObject(Ogre::Vector3(6, 10, 0), Ogre::Vector3(6, 0.1f, 0), 0),
              nullptr);
}

TEST(MeshStriderTest, HandsBulletEachSubmeshAndLogsWhatItCannotDoCleanly)
{
    // No physics component: the strider is built and read on its own.
    ComponentScene scene({"SceneNode", "Mesh"});
    GameObject* object = scene.prepare(Ogre::Vector3::ZERO, Ogre::Vector3::ZERO);
    object->setAttribute(AttrMeshName, ComponentScene::twoBoxMesh(Ogre::Vector3(6, 1.5f, 0)), false);
    scene.registerTo(object, {"SceneNode", "Mesh"});
    // Cleared so only the strider's own messages are checked.
    scene.ogre().gameLog().clear();
    MeshStrider strider(object->getAttribute<Ogre::Entity*>(AttrEntity));
    // Meshes made in code keep no shadow copies of their buffers.
    EXPECT_TRUE(scene.ogre().gameLog().contains("MeshStrider: entity without vertex shadow buffer!"));
    // One part per submesh.
    ASSERT_EQ(strider.getNumSubParts(), 2);

    const unsigned char* vertices = nullptr;
    const unsigned char* indices = nullptr;
    int vertexCount = 0, stride = 0, indexStride = 0, faces = 0;
    PHY_ScalarType type, indexType;
    // The second submesh, index 1.
    strider.getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, type, stride, &indices,
                                            indexStride, faces, indexType, 1);
    // A box has six faces of two triangles each.
    EXPECT_EQ(faces, 12);
    EXPECT_EQ(type, PHY_FLOAT);
    // The second submesh's own vertices: its box stands at x = 6.
    const float* first = reinterpret_cast<const float*>(vertices);
    // The box stands at x = 6 with half width 0.5, so its first vertex has x = 5.5.
    EXPECT_NEAR(first[0], 5.5f, 1e-5f);
    const unsigned char* again = nullptr;
    // Locked again without unlocking: the same data comes back and the second log line is written.
    strider.getLockedReadOnlyVertexIndexBase(&again, vertexCount, type, stride, &indices, indexStride,
                                            faces, indexType, 1);
    EXPECT_EQ(again, vertices);
    EXPECT_TRUE(scene.ogre().gameLog().contains(
        "MeshStrider: tried to lock vertexbuffer without unlocking it first!"));
    // One unlock after the two locks.
    strider.unLockReadOnlyVertexBase(1);
}

TEST(PhysicsRays, AHitOnAPartReportsItsParent)
{
    ComponentScene scene({"SceneNode", "Mesh", "Physics"});
    // A plain object 40 units along z, with no body of its own.
    GameObject* truck = scene.create();
    truck->setAttribute(AttrPosition, Ogre::Vector3(0, 0, 40), false);
    GameObject* door = scene.prepare(Ogre::Vector3(0, 0, 0), Ogre::Vector3(0.5f), COLLISION_PROP,
                                     GroundCollisionMask);
    door->setAttribute(AttrPhysicsParentObject, truck, false);
    scene.registerTo(door, Body);
    scene.frame();
    // The ray passes the door at z = 0 and reports the truck, far from the hit.
    EXPECT_EQ(PhysicsComponent::rayTestObject(Ogre::Vector3(-5, 0.5f, 0), Ogre::Vector3(5, 0.5f, 0), 0),
              truck);
}
