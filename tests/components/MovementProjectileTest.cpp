/*
 * Tests the movement component's speed choice, steering and integration, and the projectile
 * component's handling of hits, driven through ComponentScene frames. In each test the first
 * object made is the hero, object 0. The Projectiles fixture swaps the component's static event
 * scheduler for a lambda that records "function id" strings and restores the saved one in its
 * destructor. A hit is simulated by writing the target's id into the projectile's collided-object
 * attribute. The projectile's interaction list then shows which attacks it queued.
 */
#include "components/MovementComponent.h"
#include "components/ProjectileComponent.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "tests/components/ComponentScene.h"
#include "tests/support/LogCapture.h"
#include "world/BulletTypes.h"
#include "world/DamageTypes.h"
#include "world/Interaction.h"
#include "world/InteractionList.h"

#include <OgreException.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::ComponentScene;

namespace {

// Reads the interaction list anew on every call, so it always reflects the latest frame.
InteractionList* queue(GameObject* object)
{
    return object->getAttribute<InteractionList*>(AttrInteractionList);
}

// Renders each queued interaction as "action targetId", for example "Attack 2", in queue order.
std::vector<std::string> attacks(GameObject* projectile)
{
    std::vector<std::string> seen;
    for (int i = 0; i < queue(projectile)->size(); ++i) {
        const Interaction* interaction = queue(projectile)->get(i);
        seen.push_back(interaction->getAction() + " " +
                       std::to_string(interaction->getTarget()->getID()));
    }
    return seen;
}

// Allows a tolerance of 1e-4 per component, enough to absorb the rounding of the normalised
// vectors.
void expectNear(const Ogre::Vector3& actual, const Ogre::Vector3& expected)
{
    EXPECT_TRUE(actual.positionEquals(expected, 1e-4f)) << actual << " vs " << expected;
}

} // namespace

// Stand gives 0, Walk the walking speed 2, and Run the running speed 7. Modes 3 and -1, outside
// the named ones, also get the running speed.
TEST(Movement, SpeedModes)
{
    const struct
    {
        int mode;
        float speed;
    } cases[] = {{MovementMode::Stand, 0.0f}, {MovementMode::Walk, 2.0f}, {MovementMode::Run, 7.0f}, {3, 7.0f}, {-1, 7.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(MovementComponent::speedOf(c.mode, 2.0f, 7.0f), c.speed) << c.mode;
}

// A velocity of (3,0,0) turned toward steering (0,0,3) for 0.5 s should become 3·(1,0,1)/√2 ≈
// (2.121,0,2.121), still of length 3. The position should then be half of that, ≈ (1.061,0,1.061),
// and the entity should face the same direction.
TEST(Movement, AnEnemyTurnsTowardItsSteeringAtConstantSpeedAndFacesThatWay)
{
    ComponentScene scene({"Movement", "SceneNode", "Mesh"});
    // Made first so that it is object 0 and the zombie is not treated as the hero.
    scene.create()->setAttribute(AttrPosition, Ogre::Vector3::ZERO, false); // the hero, unregistered
    GameObject* zombie = scene.create(Ogre::Vector3(0, 0, 0), {"SceneNode", "Mesh", "Movement"});
    zombie->setAttribute(AttrVelocity, Ogre::Vector3(3, 0, 0), false);
    zombie->setAttribute(AttrSteeringVector, Ogre::Vector3(0, 0, 3), false);
    zombie->setAttribute(AttrTargetSpeed, int(MovementMode::Walk), false);
    scene.frame(0.5f);
    const Ogre::Vector3 expected = Ogre::Vector3(1, 0, 1).normalisedCopy() * 3.0f;
    expectNear(zombie->getAttribute<Ogre::Vector3>(AttrVelocity), expected);
    expectNear(zombie->getAttribute<Ogre::Vector3>(AttrPosition), expected * 0.5f);
    const Ogre::Quaternion facing = zombie->getAttribute<Ogre::Quaternion>(AttrEntityOrientation);
    expectNear(facing * Ogre::Vector3::UNIT_Z, expected.normalisedCopy());
    // The mesh component turned the entity's node; the next turn starts there.
    expectNear(zombie->getAttribute<Ogre::SceneNode*>(AttrEntitySceneNode)->getOrientation() *
                   Ogre::Vector3::UNIT_Z,
               expected.normalisedCopy());

    // Standing should zero the velocity and keep the position, while the facing stays where the
    // last turn left it.
    zombie->setAttribute(AttrTargetSpeed, int(MovementMode::Stand), false);
    const Ogre::Vector3 before = zombie->getAttribute<Ogre::Vector3>(AttrPosition);
    scene.frame(0.5f);
    EXPECT_EQ(zombie->getAttribute<Ogre::Vector3>(AttrVelocity), Ogre::Vector3::ZERO);
    EXPECT_EQ(zombie->getAttribute<Ogre::Vector3>(AttrPosition), before);
    expectNear(zombie->getAttribute<Ogre::Quaternion>(AttrEntityOrientation) * Ogre::Vector3::UNIT_Z,
               expected.normalisedCopy());
}

// The hero's steering of (50,0,0) is ignored: its velocity (0,0,-2) keeps its direction and is set
// to the running speed 6, so after 1 s it stands at (0,0,-6). The walker's velocity is rescaled to
// length 3 along x, but its position stays put, because it needs a character controller.
TEST(Movement, TheHeroIgnoresSteeringAndCharactersAreLeftToPhysics)
{
    ComponentScene scene({"Movement", "SceneNode"});
    GameObject* hero = scene.create();
    hero->setAttribute(AttrPosition, Ogre::Vector3::ZERO, false);
    hero->setAttribute(AttrVelocity, Ogre::Vector3(0, 0, -2), false);
    hero->setAttribute(AttrSteeringVector, Ogre::Vector3(50, 0, 0), false);
    hero->setAttribute(AttrTargetSpeed, int(MovementMode::Run), false);
    hero->setAttribute(AttrRunningSpeed, 6.0f, false);
    scene.registerTo(hero, {"SceneNode", "Movement"});
    GameObject* walker = scene.create();
    walker->setAttribute(AttrPosition, Ogre::Vector3(5, 0, 5), false);
    walker->setAttribute(AttrVelocity, Ogre::Vector3(1, 0, 0), false);
    walker->setAttribute(AttrTargetSpeed, int(MovementMode::Walk), false);
    walker->setAttribute(AttrPhysicsNeedsCharacterController, true, false);
    scene.registerTo(walker, {"SceneNode", "Movement"});
    scene.frame(1.0f);
    EXPECT_EQ(hero->getAttribute<Ogre::Vector3>(AttrVelocity), Ogre::Vector3(0, 0, -6));
    EXPECT_EQ(hero->getAttribute<Ogre::Vector3>(AttrPosition), Ogre::Vector3(0, 0, -6));
    EXPECT_EQ(walker->getAttribute<Ogre::Vector3>(AttrVelocity), Ogre::Vector3(3, 0, 0));
    EXPECT_EQ(walker->getAttribute<Ogre::Vector3>(AttrPosition), Ogre::Vector3(5, 0, 5));
}

class Projectiles : public ::testing::Test
{
protected:
    // The current scheduler is saved before the lambda replaces it, so that the destructor can put
    // it back.
    Projectiles() : wired_(ProjectileComponent::getEventScheduler())
    {
        ProjectileComponent::setEventScheduler(
            [this](const std::string& function, GameObject* projectile) {
                scheduled_.push_back(function + " " + std::to_string(projectile->getID()));
            });
        // The hero comes first. Targets a and b sit 2 apart along x and are registered only with
        // SceneNode.
        scene_.create()->setAttribute(AttrPosition, Ogre::Vector3::ZERO, false); // the hero
        a_ = target(Ogre::Vector3(10, 0, 5));
        b_ = target(Ogre::Vector3(12, 0, 5));
    }
    ~Projectiles() override { ProjectileComponent::setEventScheduler(wired_); }

    GameObject* target(const Ogre::Vector3& position)
    {
        GameObject* object = scene_.create();
        object->setAttribute(AttrPosition, position, false);
        scene_.registerTo(object, {"SceneNode"});
        return object;
    }

    // Each projectile starts at (0,1.5,0), and its bullet and damage types choose how it behaves
    // on a hit.
    GameObject* projectile(int type, int damage)
    {
        GameObject* object = scene_.create();
        object->setAttribute(AttrPosition, Ogre::Vector3(0, 1.5f, 0), false);
        object->setAttribute(AttrBulletType, type, false);
        object->setAttribute(AttrBulletDamageType, damage, false);
        scene_.registerTo(object, {"SceneNode", "Projectile"});
        return object;
    }

    static void hit(GameObject* projectile, GameObject* target)
    {
        projectile->setAttribute(AttrCollidedObject, target->getID(), false);
    }

    ProjectileComponent::EventScheduler wired_;
    ComponentScene scene_{"Projectile", "SceneNode"};
    GameObject* a_;
    GameObject* b_;
    std::vector<std::string> scheduled_;
};

// The bullet hits a for three frames, then b for three frames, then a again. A piercing bullet
// should attack each target just once.
TEST_F(Projectiles, APiercingBulletAttacksEachTargetOnce)
{
    GameObject* bullet = projectile(BULLET_762MM, DAMAGETYPE_NORMAL | DAMAGETYPE_PIERCING);
    hit(bullet, a_);
    scene_.frames(3);
    hit(bullet, b_);
    scene_.frames(3);
    hit(bullet, a_);
    scene_.frame();
    const std::vector<std::string> expected = {"Attack " + std::to_string(a_->getID()),
                                               "Attack " + std::to_string(b_->getID())};
    EXPECT_EQ(attacks(bullet), expected);
}

// Without piercing there is no record of hit objects, so a hit that lasts three frames yields
// three attacks, each with the bullet as source.
TEST_F(Projectiles, AnOrdinaryBulletAttacksEveryFrameWhileTheHitStays)
{
    GameObject* bullet = projectile(BULLET_9MM, DAMAGETYPE_NORMAL);
    EXPECT_FALSE(bullet->attributeExists(AttrBulletHitObjects));
    hit(bullet, a_);
    scene_.frames(3);
    EXPECT_EQ(attacks(bullet).size(), 3u);
    EXPECT_EQ(queue(bullet)->get(0)->getSource(), bullet);
}

// For each shell, two frames should schedule its "Before" event twice and move it over the target
// at its own height, to (10,1.5,5). The shell should also be hidden and queue no attack. Once it
// is marked exploded, one more frame should add nothing.
TEST_F(Projectiles, RocketsAndGrenadesJumpOverTheTargetHideAndExplodeUntilMarked)
{
    const struct
    {
        int type;
        const char* function;
    } cases[] = {{BULLET_ROCKET, "RocketExplosionBefore"}, {BULLET_GRENADE, "GrenadeExplosionBefore"}};
    for (const auto& c : cases) {
        scheduled_.clear();
        GameObject* shell = projectile(c.type, DAMAGETYPE_EXPLODING);
        hit(shell, a_);
        scene_.frames(2);
        const std::string event = std::string(c.function) + " " + std::to_string(shell->getID());
        EXPECT_EQ(scheduled_, (std::vector<std::string>{event, event}));
        EXPECT_EQ(shell->getAttribute<Ogre::Vector3>(AttrPosition), Ogre::Vector3(10, 1.5f, 5));
        EXPECT_FALSE(shell->getAttribute<bool>(AttrMeshVisible));
        EXPECT_EQ(queue(shell)->size(), 0);
        shell->setAttribute(AttrGrenadeExploded, true, false);
        scene_.frame();
        EXPECT_EQ(scheduled_.size(), 2u);
    }
}

// A target deleted before the frame should simply be dropped, clearing the collided-object
// attribute without queuing an attack. A null pointer stored explicitly should throw with the
// given description and source.
TEST_F(Projectiles, AHitObjectDeletedMeanwhileIsForgottenButANullOneIsAnError)
{
    GameObject* bullet = projectile(BULLET_9MM, DAMAGETYPE_NORMAL);
    hit(bullet, a_);
    ObjectManager::getSingleton().deleteObject(a_->getID(), false);
    scene_.frame();
    EXPECT_FALSE(bullet->attributeExists(AttrCollidedObject));
    EXPECT_EQ(queue(bullet)->size(), 0);

    bullet->setAttribute(AttrCollidedObject, static_cast<GameObject*>(nullptr), false);
    try {
        scene_.frame();
        FAIL() << "nothing thrown";
    } catch (const Ogre::Exception& e) {
        EXPECT_EQ(e.getDescription(), "Collided with null object");
        EXPECT_EQ(e.getSource(), "ProjectileComponent");
    }
}

// With no scheduler set, the explosion should only write an error line to the game log. The log is
// cleared first so that only this frame's output is checked.
TEST_F(Projectiles, WithoutAWorldTheExplosionIsLoggedAsLost)
{
    ProjectileComponent::setEventScheduler(nullptr);
    GameObject* rocket = projectile(BULLET_ROCKET, DAMAGETYPE_EXPLODING);
    hit(rocket, b_);
    scene_.ogre().gameLog().clear();
    scene_.frame();
    EXPECT_TRUE(scene_.ogre().gameLog().contains("ERROR: No world to run RocketExplosionBefore"));
}
