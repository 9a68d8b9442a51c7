#include "components/CollisionGroups.h"
#include "components/PhysicsCharacterController.h"
#include "components/PhysicsComponent.h"
#include "core/GameObject.h"
#include "tests/components/ComponentScene.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <btBulletDynamicsCommon.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::ComponentScene;

namespace {

// A world as small as the game's for characters: the ground plane and
// capsule controllers, plain Bullet ones or the game's own.
class CharacterWorld
{
public:
    explicit CharacterWorld(bool gamesOwn) : gamesOwn_(gamesOwn)
    {
        broadphase_.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs_);
        ground_.setCollisionShape(&plane_);
        ground_.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -1, 0)));
        world_.addCollisionObject(&ground_, COLLISION_FLOOR, GroundCollisionMask);
    }

    ~CharacterWorld()
    {
        for (auto& character : characters_) {
            world_.removeAction(character.controller.get());
            world_.removeCollisionObject(character.ghost.get());
        }
        world_.removeCollisionObject(&ground_);
    }

    btKinematicCharacterController* add(const btVector3& at)
    {
        Character character;
        character.ghost = std::make_unique<btPairCachingGhostObject>();
        character.ghost->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        character.shape = std::make_unique<btCapsuleShape>(0.35f, 0.9f);
        character.ghost->setCollisionShape(character.shape.get());
        character.ghost->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
        const btVector3 up(0, 1, 0);
        if (gamesOwn_)
            character.controller = std::make_unique<PhysicsCharacterController>(
                character.ghost.get(), character.shape.get(), 0.0f, up);
        else
            character.controller = std::make_unique<btKinematicCharacterController>(
                character.ghost.get(), character.shape.get(), 0.0f, up);
        world_.addCollisionObject(character.ghost.get(), COLLISION_ENEMYSOFT, CharacterCollisionMask);
        world_.addAction(character.controller.get());
        characters_.push_back(std::move(character));
        return characters_.back().controller.get();
    }

    void steps(int count)
    {
        for (int i = 0; i < count; ++i)
            world_.stepSimulation(1.0f / 60.0f, 1, 1.0f / 60.0f);
    }

    static btVector3 origin(btKinematicCharacterController* controller)
    {
        return controller->getGhostObject()->getWorldTransform().getOrigin();
    }

private:
    struct Character
    {
        std::unique_ptr<btPairCachingGhostObject> ghost;
        std::unique_ptr<btCapsuleShape> shape;
        std::unique_ptr<btKinematicCharacterController> controller;
    };

    bool gamesOwn_;
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btGhostPairCallback ghostPairs_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    btStaticPlaneShape plane_{btVector3(0, 1, 0), 1.0f};
    btCollisionObject ground_;
    std::vector<Character> characters_;
};

} // namespace

// The same scene in two worlds, one with Bullet's controllers and one with
// the game's: a character drops onto the ground and stands there while a
// second one walks into it, pushes on and turns round; a third is set down
// half in the ground somewhere else while at rest. Skipping the sweeps at rest must not change
// where any of them ends up.
TEST(PhysicsCharacterController, EndsWhereBulletsOwnControllerEnds)
{
    std::vector<btVector3> ends[2];
    int stepsAtRest = 0;
    for (bool gamesOwn : {false, true}) {
        CharacterWorld world(gamesOwn);
        btKinematicCharacterController* standing = world.add(btVector3(0, 1.5f, 0));
        btKinematicCharacterController* walker = world.add(btVector3(-3, 1.0f, 0.1f));
        btKinematicCharacterController* moved = world.add(btVector3(5, 1.0f, 5));
        world.steps(60); // both drop onto the ground and come to rest
        walker->setWalkDirection(btVector3(0.04f, 0, 0));
        world.steps(150); // walks into the standing one and keeps pushing
        walker->setWalkDirection(btVector3(-0.04f, 0, 0));
        btTransform put = moved->getGhostObject()->getWorldTransform();
        put.setOrigin(btVector3(8, 0, 8)); // half in the ground
        moved->getGhostObject()->setWorldTransform(put);
        world.steps(40);
        walker->setWalkDirection(btVector3(0, 0, 0));
        world.steps(40);
        for (auto* controller : {standing, walker, moved})
            ends[gamesOwn].push_back(CharacterWorld::origin(controller));
        if (gamesOwn)
            stepsAtRest = static_cast<PhysicsCharacterController*>(standing)->getStepsAtRest();
    }
    for (std::size_t i = 0; i < ends[0].size(); ++i) {
        EXPECT_NEAR(ends[1][i].x(), ends[0][i].x(), 0.01f) << "character " << i;
        EXPECT_NEAR(ends[1][i].y(), ends[0][i].y(), 0.01f) << "character " << i;
        EXPECT_NEAR(ends[1][i].z(), ends[0][i].z(), 0.01f) << "character " << i;
    }
    // The resting one stopped the walker (unhindered it would end at x = 1.4)
    // and the moved one is being lifted out of the ground at its new spot.
    EXPECT_LT(ends[1][1].x(), -1.5f);
    EXPECT_NEAR(ends[1][2].x(), 8.0f, 1e-3f);
    EXPECT_NEAR(ends[1][2].z(), 8.0f, 1e-3f);
    EXPECT_GT(ends[1][2].y(), 0.1f);
    EXPECT_GT(stepsAtRest, 0);
}

// In the game: a zombie that stands still rests, and walks again at once
// when it gets a velocity.
TEST(PhysicsCharacterController, AStandingCharacterRestsAndWalksAgainWhenAsked)
{
    ComponentScene scene({"SceneNode", "Mesh", "Physics"});
    GameObject* walker = scene.prepare(Ogre::Vector3(0, 0, 0), Ogre::Vector3(0.5f, 1.0f, 0.5f),
                                       int(COLLISION_ENEMYSOFT), int(COLLISION_STATIC | COLLISION_HERO));
    walker->setAttribute(AttrPhysicsNeedsCharacterController, true, false);
    walker->setAttribute(AttrPhysicsIsKinematicBody, true, false);
    walker->setAttribute(AttrVelocity, Ogre::Vector3::ZERO, false);
    scene.registerTo(walker, {"SceneNode", "Mesh", "Physics"});
    auto* controller = dynamic_cast<PhysicsCharacterController*>(
        walker->getAttribute<btKinematicCharacterController*>(AttrPhysicsCharacterController));
    ASSERT_NE(controller, nullptr);
    scene.frames(60);
    EXPECT_GT(controller->getStepsAtRest(), 0);
    const Ogre::Vector3 rest = walker->getAttribute<Ogre::Vector3>(AttrPosition);
    EXPECT_NEAR(rest.x, 0.0f, 1e-3f);
    EXPECT_NEAR(rest.z, 0.0f, 1e-3f);

    walker->setAttribute(AttrVelocity, Ogre::Vector3(3, 0, 0), false);
    scene.frames(61); // the first frame only hands the walk to the controller
    EXPECT_NEAR(walker->getAttribute<Ogre::Vector3>(AttrPosition).x - rest.x, 3.6f, 0.05f);
}

// In the game: a character walks into one standing in its way. Soft
// enemies jostle (the walker may press into the other and push it along, but
// never passes through); the hero and a soft enemy stop each other at their
// capsules' surfaces, whichever of them walks.
TEST(PhysicsCharacterController, CharactersInTheWayAreNeverWalkedThrough)
{
    struct Case
    {
        const char* name;
        int walkerGroup, standingGroup;
        float closest; // least distance of the two capsules' axes
    };
    const Case cases[] = {
        {"enemy into enemy", COLLISION_ENEMYSOFT, COLLISION_ENEMYSOFT, 0.35f},
        {"enemy into hero", COLLISION_ENEMYSOFT, COLLISION_HERO, 0.68f},
        {"hero into enemy", COLLISION_HERO, COLLISION_ENEMYSOFT, 0.68f},
    };
    for (const Case& c : cases) {
        ComponentScene scene({"SceneNode", "Mesh", "Physics"});
        auto character = [&](const Ogre::Vector3& at, int group) {
            GameObject* object = scene.prepare(at, Ogre::Vector3(0.3f, 1.0f, 0.3f), group,
                                               int(COLLISION_STATIC | COLLISION_HERO));
            object->setAttribute(AttrPhysicsNeedsCharacterController, true, false);
            object->setAttribute(AttrPhysicsIsKinematicBody, true, false);
            object->setAttribute(AttrVelocity, Ogre::Vector3::ZERO, false);
            scene.registerTo(object, {"SceneNode", "Mesh", "Physics"});
            object->setAttribute(AttrPosition, at, true);
            return object;
        };
        GameObject* standing = character(Ogre::Vector3(0, 0, 0), c.standingGroup);
        GameObject* walker = character(Ogre::Vector3(-3, 0, 0.05f), c.walkerGroup);
        scene.frames(30); // both settle on the ground
        ASSERT_NEAR(walker->getAttribute<Ogre::Vector3>(AttrPosition).x, -3.0f, 0.01f) << c.name;
        walker->setAttribute(AttrVelocity, Ogre::Vector3(3, 0, 0), false);
        float closest = 100.0f;
        for (int frame = 0; frame < 180; ++frame) { // unhindered it would walk 10.8 units
            scene.frame();
            const Ogre::Vector3 a = walker->getAttribute<Ogre::Vector3>(AttrPosition);
            const Ogre::Vector3 b = standing->getAttribute<Ogre::Vector3>(AttrPosition);
            closest = std::min(closest, a.distance(b));
            ASSERT_LT(a.x, b.x) << c.name << ": walked through in frame " << frame;
        }
        EXPECT_GT(closest, c.closest) << c.name;
    }
}
