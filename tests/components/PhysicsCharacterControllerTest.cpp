#include "components/CollisionGroups.h"
#include "components/PhysicsCharacterController.h"
#include "components/PhysicsComponent.h"
#include "components/PhysicsCrowd.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "tests/components/ComponentScene.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <btBulletDynamicsCommon.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
        for (auto& wall : wallObjects_)
            world_.removeCollisionObject(wall.get());
        world_.removeCollisionObject(&ground_);
    }

    btKinematicCharacterController* add(const btVector3& at, int mask = CharacterCollisionMask)
    {
        Character character;
        character.ghost = std::make_unique<btPairCachingGhostObject>();
        character.ghost->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        // Stood up by the controller's turn of the ghost, as in the game.
        character.shape = std::make_unique<btCapsuleShapeZ>(0.35f, 0.9f);
        character.ghost->setCollisionShape(character.shape.get());
        character.ghost->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
        const btVector3 up(0, 1, 0);
        if (gamesOwn_)
            character.controller = std::make_unique<PhysicsCharacterController>(
                character.ghost.get(), character.shape.get(), 0.0f, up);
        else
            character.controller = std::make_unique<btKinematicCharacterController>(
                character.ghost.get(), character.shape.get(), 0.0f, up);
        world_.addCollisionObject(character.ghost.get(), COLLISION_ENEMYSOFT, mask);
        world_.addAction(character.controller.get());
        characters_.push_back(std::move(character));
        return characters_.back().controller.get();
    }

    // A soft enemy of the game's own kind in the crowd: it meets the others
    // only through the crowd's pushes.
    PhysicsCharacterController* addToCrowd(PhysicsCrowd& crowd, const btVector3& at)
    {
        auto* member = static_cast<PhysicsCharacterController*>(
            add(at, CharacterCollisionMask & ~COLLISION_ENEMYSOFT));
        crowd.join(member);
        return member;
    }

    // A static box (a wall) of these half extents.
    void addWall(const btVector3& centre, const btVector3& halfExtents)
    {
        auto wall = std::make_unique<btCollisionObject>();
        walls_.push_back(std::make_unique<btBoxShape>(halfExtents));
        wall->setCollisionShape(walls_.back().get());
        wall->setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
        world_.addCollisionObject(wall.get(), COLLISION_STATIC, GroundCollisionMask | COLLISION_ENEMYSOFT);
        wallObjects_.push_back(std::move(wall));
    }

    // Steps as the game takes them: the crowd's pushes before each one.
    void steps(int count, PhysicsCrowd* crowd = nullptr)
    {
        for (int i = 0; i < count; ++i) {
            if (crowd)
                crowd->separate();
            world_.stepSimulation(1.0f / 60.0f, 1, 1.0f / 60.0f);
        }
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
    std::vector<std::unique_ptr<btBoxShape>> walls_;
    std::vector<std::unique_ptr<btCollisionObject>> wallObjects_;
};

// A standing character of the game in the group, at the place, meeting the
// groups of the mask with its body.
GameObject* addCharacter(ComponentScene& scene, const Ogre::Vector3& at, int group,
                         int mask = int(COLLISION_STATIC | COLLISION_HERO))
{
    GameObject* object = scene.prepare(at, Ogre::Vector3(0.3f, 1.0f, 0.3f), group, mask);
    object->setAttribute(AttrPhysicsNeedsCharacterController, true, false);
    object->setAttribute(AttrPhysicsIsKinematicBody, true, false);
    object->setAttribute(AttrVelocity, Ogre::Vector3::ZERO, false);
    scene.registerTo(object, {"SceneNode", "Mesh", "Physics"});
    object->setAttribute(AttrPosition, at, true);
    return object;
}

float across(const btVector3& a, const btVector3& b)
{
    return std::hypot(a.x() - b.x(), a.z() - b.z());
}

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
// enemies jostle (the walker may push the other along or edge round it, but
// never passes through it); the hero and a soft enemy stop each other at
// their capsules' surfaces, whichever of them walks.
TEST(PhysicsCharacterController, CharactersInTheWayAreNeverWalkedThrough)
{
    struct Case
    {
        const char* name;
        int walkerGroup, standingGroup;
        float closest; // least distance of the two capsules' axes
        bool mayGoRound; // the walker may end up beyond the other, beside it
    };
    const Case cases[] = {
        {"enemy into enemy", COLLISION_ENEMYSOFT, COLLISION_ENEMYSOFT, 0.55f, true},
        {"enemy into hero", COLLISION_ENEMYSOFT, COLLISION_HERO, 0.68f, false},
        {"hero into enemy", COLLISION_HERO, COLLISION_ENEMYSOFT, 0.68f, false},
    };
    for (const Case& c : cases) {
        ComponentScene scene({"SceneNode", "Mesh", "Physics"});
        GameObject* standing = addCharacter(scene, Ogre::Vector3(0, 0, 0), c.standingGroup);
        GameObject* walker = addCharacter(scene, Ogre::Vector3(-3, 0, 0.05f), c.walkerGroup);
        scene.frames(30); // both settle on the ground
        ASSERT_NEAR(walker->getAttribute<Ogre::Vector3>(AttrPosition).x, -3.0f, 0.01f) << c.name;
        walker->setAttribute(AttrVelocity, Ogre::Vector3(3, 0, 0), false);
        float closest = 100.0f;
        for (int frame = 0; frame < 180; ++frame) { // unhindered it would walk 10.8 units
            scene.frame();
            const Ogre::Vector3 a = walker->getAttribute<Ogre::Vector3>(AttrPosition);
            const Ogre::Vector3 b = standing->getAttribute<Ogre::Vector3>(AttrPosition);
            closest = std::min(closest, a.distance(b));
            if (!c.mayGoRound)
                ASSERT_LT(a.x, b.x) << c.name << ": walked through in frame " << frame;
        }
        EXPECT_GT(closest, c.closest) << c.name;
    }
}

// In the game a character's capsule stands: as it lies in the world it is
// tallest up and as wide along X as along Z, and its radius is the one the
// characters are built with.
TEST(PhysicsCharacterController, TheGamesCapsulesStandUpright)
{
    ComponentScene scene({"SceneNode", "Mesh", "Physics"});
    for (int group : {int(COLLISION_HERO), int(COLLISION_ENEMYSOFT)}) {
        GameObject* character = addCharacter(scene, Ogre::Vector3(4.0f * group / 32, 0, 0), group);
        const btCollisionObject* ghost =
            character->getAttribute<btKinematicCharacterController*>(AttrPhysicsCharacterController)
                ->getGhostObject();
        btVector3 low, high;
        ghost->getCollisionShape()->getAabb(btTransform(ghost->getWorldTransform().getRotation()), low, high);
        // The box mesh is 2 high: a capsule of half that between its caps.
        EXPECT_NEAR(high.y(), 0.5f + 0.35f, 1e-3f) << "group " << group;
        EXPECT_NEAR(high.x(), 0.35f, 1e-3f) << "group " << group;
        EXPECT_NEAR(high.z(), 0.35f, 1e-3f) << "group " << group;
        EXPECT_NEAR(low.y(), -high.y(), 1e-3f) << "group " << group;
    }
}

// Characters stop each other at their capsules' surfaces, whichever way the
// walker comes from: the hero walking into a zombie along X and along Z, a
// zombie walking into the hero, and two zombies set down almost on one spot
// that the crowd parts.
TEST(PhysicsCharacterController, AWalkerIsHeldAtTheSameDistanceFromEveryDirection)
{
    struct Case
    {
        const char* name;
        int walkerGroup, standingGroup;
        Ogre::Vector3 direction; // of the walk; zero: set down close and parted
    };
    const Case cases[] = {
        {"hero along X", COLLISION_HERO, COLLISION_ENEMYSOFT, Ogre::Vector3::UNIT_X},
        {"hero along Z", COLLISION_HERO, COLLISION_ENEMYSOFT, Ogre::Vector3::UNIT_Z},
        {"hero along -Z", COLLISION_HERO, COLLISION_ENEMYSOFT, Ogre::Vector3::NEGATIVE_UNIT_Z},
        {"enemy along Z", COLLISION_ENEMYSOFT, COLLISION_HERO, Ogre::Vector3::UNIT_Z},
        {"crowd parted along X", COLLISION_ENEMYSOFT, COLLISION_ENEMYSOFT, Ogre::Vector3::ZERO},
    };
    float held = -1.0f; // where the first walker was held
    for (const Case& c : cases) {
        ComponentScene scene({"SceneNode", "Mesh", "Physics"});
        // Only the capsules meet: the bodies are there for shots alone.
        auto character = [&](const Ogre::Vector3& at, int group) {
            return addCharacter(scene, at, group, int(COLLISION_PROJECTILE));
        };
        const bool walks = c.direction != Ogre::Vector3::ZERO;
        GameObject* standing = character(Ogre::Vector3(0, 0, 0), c.standingGroup);
        GameObject* walker = character(walks ? c.direction * -3.0f : Ogre::Vector3(-0.1f, 0, 0), c.walkerGroup);
        scene.frames(30); // both settle on the ground
        if (walks)
            walker->setAttribute(AttrVelocity, c.direction * 3.0f, false);
        scene.frames(120); // unhindered it would walk 7.2 units
        const Ogre::Vector3 a = walker->getAttribute<Ogre::Vector3>(AttrPosition);
        const Ogre::Vector3 b = standing->getAttribute<Ogre::Vector3>(AttrPosition);
        const float apart = std::hypot(a.x - b.x, a.z - b.z);
        // Two radii of 0.35, less Bullet's margins; the crowd leaves its
        // small overlap.
        const float least = walks ? 0.62f : 0.7f - PhysicsCrowd::Slop - 0.02f;
        EXPECT_GT(apart, least) << c.name;
        EXPECT_LT(apart, 0.75f) << c.name;
        if (walks) {
            // Whichever way the walker came: the same distance.
            if (held < 0.0f)
                held = apart;
            EXPECT_NEAR(apart, held, 0.02f) << c.name;
        }
    }
}

// Members of a crowd dropped in a heap (two on the very same spot) part until
// no two overlap by more than the crowd leaves alone; one standing apart
// gets no push and stays where it is.
TEST(PhysicsCrowd, AHeapPartsAndAMemberStandingApartStays)
{
    CharacterWorld world(true);
    PhysicsCrowd crowd;
    std::vector<PhysicsCharacterController*> heap;
    for (int i = 0; i < 9; ++i)
        heap.push_back(world.addToCrowd(crowd, btVector3(0.05f * (i % 3), 1.0f, 0.05f * (i / 3))));
    heap.push_back(world.addToCrowd(crowd, btVector3(0, 1.0f, 0)));
    PhysicsCharacterController* apart = world.addToCrowd(crowd, btVector3(10, 1.0f, 10));
    world.steps(120, &crowd);
    const float closest = 0.7f - PhysicsCrowd::Slop - 0.02f;
    for (std::size_t i = 0; i < heap.size(); ++i)
        for (std::size_t j = i + 1; j < heap.size(); ++j)
            EXPECT_GT(across(CharacterWorld::origin(heap[i]), CharacterWorld::origin(heap[j])), closest)
                << "members " << i << " and " << j;
    EXPECT_NEAR(CharacterWorld::origin(apart).x(), 10.0f, 1e-3f);
    EXPECT_NEAR(CharacterWorld::origin(apart).z(), 10.0f, 1e-3f);
    EXPECT_TRUE(apart->getCrowdPush().isZero());
    EXPECT_GT(apart->getStepsAtRest(), 0);
}

// A crowd walking into a wall: those behind press the front row on, but the
// pushes are walked like any walk, so nobody is carried into or through the
// wall; the crowd spreads along it instead.
TEST(PhysicsCrowd, PushesNeverCarryAMemberIntoAWall)
{
    CharacterWorld world(true);
    PhysicsCrowd crowd;
    world.addWall(btVector3(2.25f, 1.0f, 0), btVector3(0.25f, 2.0f, 6.0f)); // face at x = 2
    std::vector<PhysicsCharacterController*> members;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            members.push_back(world.addToCrowd(crowd, btVector3(-2.0f - 0.6f * row, 1.0f, 0.6f * (column - 1.5f))));
    world.steps(30, &crowd); // down onto the ground
    for (auto* member : members)
        member->setWalkDirection(btVector3(0.06f, 0, 0));
    float widest = 0.0f;
    for (int step = 0; step < 300; ++step) {
        world.steps(1, &crowd);
        for (std::size_t i = 0; i < members.size(); ++i) {
            const btVector3 at = CharacterWorld::origin(members[i]);
            ASSERT_LT(at.x(), 2.0f - 0.35f + 0.05f) << "member " << i << " in the wall at step " << step;
            widest = std::max(widest, std::fabs(at.z()));
        }
    }
    EXPECT_GT(widest, 1.5f); // spread along the wall
}

// In the game: soft enemies crowding one spot part, also while some of them
// are deleted and others made on the way (the crowd follows its members).
TEST(PhysicsCrowd, TheGamesSoftEnemiesPartWhileTheCrowdChanges)
{
    ComponentScene scene({"SceneNode", "Mesh", "Physics"});
    auto enemy = [&](const Ogre::Vector3& at) { return addCharacter(scene, at, COLLISION_ENEMYSOFT); };
    std::vector<GameObject*> enemies;
    for (int i = 0; i < 16; ++i)
        enemies.push_back(enemy(Ogre::Vector3(0.1f * (i % 4), 0, 0.1f * (i / 4))));
    scene.frames(20);
    for (int i = 0; i < 8; ++i) { // every other one goes, new ones come
        ObjectManager::getSingleton().deleteObject(enemies[i * 2]->getID(), false);
        enemies[i * 2] = enemy(Ogre::Vector3(0.2f, 0, 0.2f));
        scene.frames(5);
    }
    scene.frames(120);
    for (std::size_t i = 0; i < enemies.size(); ++i)
        for (std::size_t j = i + 1; j < enemies.size(); ++j) {
            const Ogre::Vector3 a = enemies[i]->getAttribute<Ogre::Vector3>(AttrPosition);
            const Ogre::Vector3 b = enemies[j]->getAttribute<Ogre::Vector3>(AttrPosition);
            EXPECT_GT(std::hypot(a.x - b.x, a.z - b.z), 0.6f) << "enemies " << i << " and " << j;
        }
}
