/*
 * Tests ParticleEffectList, which makes named particle systems from templates on its owner's scene
 * node or on a bone of its entity, and counts their lifetimes down in update. The fixture stands
 * in for the render system's start-up with a hand-made ControllerManager and an initialised
 * ParticleSystemManager. It also registers three templates, whose emitters last 1 s, 1 s then 2.5
 * s, or forever. Each test adds effects, drives update with frames of a chosen length and checks
 * the list against the scene manager: which systems exist, where they hang, and what is gone after
 * expiry, removal, destruction or a failed add.
 */
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "graphics/ParticleEffectList.h"
#include "tests/graphics/BonedEntity.h"
#include "tests/graphics/FrameEvents.h"
#include "tests/support/HeadlessOgre.h"

#include <Ogre.h>
#include <gtest/gtest.h>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::HeadlessOgre;
using Wyrmhollow::Testing::frameOf;

namespace {

struct ParticleEffectListTest : ::testing::Test {
    HeadlessOgre ogre;
    Ogre::SceneManager* sm = nullptr;
    GameObject* owner = nullptr;
    Ogre::ControllerManager* controllers = nullptr;

    void SetUp() override
    {
        // What the render system's start-up would give particles.
        controllers = new Ogre::ControllerManager();
        Ogre::ParticleSystemManager::getSingleton()._initialise();
        sm = ogre.sceneManager();
        // Emitters stop after 1 s and 2.5 s; "Test/Endless" never stops.
        addTemplate("Test/Burst", {1.0f});
        addTemplate("Test/TwoBursts", {1.0f, 2.5f});
        addTemplate("Test/Endless", {0.0f});
        owner = ObjectManager::getSingleton().createObject();
        owner->setAttribute(AttrSceneNode, sm->getRootSceneNode()->createChildSceneNode(), false);
    }
    void TearDown() override
    {
        ObjectManager::destroySingleton();
        // Teardown runs in reverse order: objects first, then every particle system, then the
        // controllers made in SetUp, which nothing else deletes.
        sm->destroyAllParticleSystems();
        delete controllers;
    }

    static void addTemplate(const std::string& name, std::vector<float> durations)
    {
        // Templates go into the General group. Each listed duration adds one Point emitter, and a
        // duration of 0 in Ogre means the emitter never stops.
        Ogre::ParticleSystem* system =
            Ogre::ParticleSystemManager::getSingleton().createTemplate(name, "General");
        for (float duration : durations)
            system->addEmitter("Point")->setDuration(duration);
    }

    // Joins each effect's name and number, which the first test shows is the particle system's
    // name in the scene manager. The names are collected before effects expire, so they can still
    // be looked up afterwards.
    std::vector<std::string> systemNames(const ParticleEffectList& list) const
    {
        std::vector<std::string> names;
        for (const ParticleEffectInfo* effect : list.getEffects())
            names.push_back(effect->name + std::to_string(effect->number));
        return names;
    }
};

} // namespace

TEST_F(ParticleEffectListTest, EffectsOnTheNodeWithLifetimeOfTheLongestEmitter)
{
    ParticleEffectList list(owner);
    list.addParticleEffect("smoke", "Test/TwoBursts");
    list.addParticleEffect("glow", "Test/Endless");
    ASSERT_EQ(list.getEffects().size(), 2u);
    const ParticleEffectInfo* smoke = list.getEffects()[0];
    const ParticleEffectInfo* glow = list.getEffects()[1];
    // The lifetime is the longest emitter's duration, 2.5 of 1 and 2.5. The endless template gives
    // 0, which update never treats as run out.
    EXPECT_FLOAT_EQ(smoke->lifetime, 2.5f);
    EXPECT_EQ(glow->lifetime, 0.0f);
    // Each added effect takes the next number, so two effects of the same name still get different
    // system names.
    EXPECT_EQ(glow->number, smoke->number + 1);

    Ogre::ParticleSystem* system = list.getParticleSystem("smoke");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getName(), "smoke" + std::to_string(smoke->number));
    EXPECT_EQ(system->getParentSceneNode(), owner->getAttribute<Ogre::SceneNode*>(AttrSceneNode));
    EXPECT_EQ(list.getParticleSystem("fire"), nullptr);

    // The endless effect outlives many frames; the other runs out.
    for (int i = 0; i < 100; ++i)
        list.update(frameOf(0.1f));
    // 100 frames of 0.1 s make 10 s, far past smoke's 2.5 s, while glow's lifetime of 0 keeps it
    // alive.
    ASSERT_EQ(list.getEffects().size(), 1u);
    EXPECT_EQ(list.getEffects()[0]->name, "glow");
    EXPECT_EQ(list.getParticleSystem("smoke"), nullptr);
}

TEST_F(ParticleEffectListTest, TwoEffectsRunningOutTogetherExpireInConsecutiveFrames)
{
    ParticleEffectList list(owner);
    list.addParticleEffect("a", "Test/Burst");
    list.addParticleEffect("b", "Test/Burst");
    list.addParticleEffect("c", "Test/Endless");
    const std::vector<std::string> names = systemNames(list);

    list.update(frameOf(0.5f));
    EXPECT_EQ(list.getEffects().size(), 3u);
    // Exactly used up counts as run out.
    list.update(frameOf(0.5f));
    // After two frames of 0.5 s, a's 1 s lifetime is exactly 0 and a goes. b has the same lifetime
    // but stays one frame longer.
    ASSERT_EQ(list.getEffects().size(), 2u);
    EXPECT_EQ(list.getEffects()[0]->name, "b");
    EXPECT_FALSE(sm->hasParticleSystem(names[0]));
    // "b" was not counted down in the frame that ended "a".
    EXPECT_FLOAT_EQ(list.getEffects()[0]->lifetime, 0.5f);
    // ... and runs out in the next one.
    list.update(frameOf(0.5f));
    ASSERT_EQ(list.getEffects().size(), 1u);
    EXPECT_FALSE(sm->hasParticleSystem(names[1]));
    // The endless c outlives both bursts.
    EXPECT_TRUE(sm->hasParticleSystem(names[2]));
}

TEST_F(ParticleEffectListTest, SameNameRemovesAndFindsTheOlderFirst)
{
    ParticleEffectList list(owner);
    list.addParticleEffect("spark", "Test/Endless");
    list.addParticleEffect("spark", "Test/Burst");
    const std::vector<std::string> names = systemNames(list);
    EXPECT_EQ(list.getParticleSystem("spark")->getName(), names[0]);

    list.removeParticleEffect("spark");
    EXPECT_FALSE(sm->hasParticleSystem(names[0]));
    EXPECT_EQ(list.getParticleSystem("spark")->getName(), names[1]);
    // Removing a name that is not in the list changes nothing and does not throw.
    list.removeParticleEffect("nothing");
    EXPECT_EQ(list.getEffects().size(), 1u);
}

TEST_F(ParticleEffectListTest, DestroyingTheListDestroysItsSystems)
{
    std::vector<std::string> names;
    {
        ParticleEffectList list(owner);
        list.addParticleEffect("a", "Test/Endless");
        list.addParticleEffect("b", "Test/Burst");
        names = systemNames(list);
    }
    // The list's destructor destroys every system it made, the endless one as well as the burst
    // that is still running.
    for (const std::string& name : names)
        EXPECT_FALSE(sm->hasParticleSystem(name)) << name;
}

TEST_F(ParticleEffectListTest, FailedAttachLeavesNothingBehind)
{
    ParticleEffectList list(owner);
    // The owner has no entity to hang the effect on a bone of.
    EXPECT_THROW(list.addParticleEffect("flame", "Test/Endless", "Hand", Ogre::Quaternion(),
                                        Ogre::Vector3::ZERO),
                 Ogre::Exception);
    // The scene manager is checked too, so a system created before the attach failed must have
    // been destroyed as well.
    EXPECT_TRUE(list.getEffects().empty());
    EXPECT_TRUE(sm->getMovableObjects(Ogre::ParticleSystemFactory::FACTORY_TYPE_NAME).empty());

    // A template that does not exist.
    EXPECT_THROW(list.addParticleEffect("flame", "Test/Missing"), Ogre::Exception);
    EXPECT_TRUE(list.getEffects().empty());

    // An owner without a scene node.
    GameObject* bare = ObjectManager::getSingleton().createObject();
    ParticleEffectList bareList(bare);
    EXPECT_THROW(bareList.addParticleEffect("flame", "Test/Endless"), Ogre::Exception);
    EXPECT_TRUE(bareList.getEffects().empty());
    EXPECT_TRUE(sm->getMovableObjects(Ogre::ParticleSystemFactory::FACTORY_TYPE_NAME).empty());
}

TEST_F(ParticleEffectListTest, EffectsOnABoneWithTheirOffsets)
{
    Ogre::Entity* entity = Wyrmhollow::Testing::createBonedEntity(sm, "Torch");
    owner->getAttribute<Ogre::SceneNode*>(AttrSceneNode)->attachObject(entity);
    owner->setAttribute(AttrEntity, entity, false);
    // A quarter turn about z and an upward offset, both to be found on the tag point that joins
    // the effect to the bone.
    const Ogre::Quaternion turn(Ogre::Degree(90), Ogre::Vector3::UNIT_Z);
    ParticleEffectList list(owner);
    list.addParticleEffect("flame", "Test/Burst", "Hand", turn, Ogre::Vector3(0, 0.25f, 0));
    ASSERT_EQ(list.getEffects().size(), 1u);
    const ParticleEffectInfo* flame = list.getEffects()[0];
    EXPECT_TRUE(flame->attachedToBone);
    EXPECT_EQ(flame->boneName, "Hand");
    EXPECT_FLOAT_EQ(flame->lifetime, 1.0f);
    Ogre::ParticleSystem* system = list.getParticleSystem("flame");
    ASSERT_NE(system, nullptr);
    ASSERT_TRUE(system->isParentTagPoint());
    Ogre::TagPoint* tag = static_cast<Ogre::TagPoint*>(system->getParentNode());
    EXPECT_EQ(tag->getParent()->getName(), "Hand");
    // The orientation is compared within 1e-6 rad, because the quaternion built from degrees is
    // rounded.
    EXPECT_TRUE(tag->getOrientation().equals(turn, Ogre::Radian(1e-6f)));
    EXPECT_EQ(tag->getPosition(), Ogre::Vector3(0, 0.25f, 0));

    // Running out takes it off the bone.
    list.update(frameOf(1.5f));
    // 1.5 s passes the 1 s lifetime in a single frame.
    EXPECT_TRUE(list.getEffects().empty());
    EXPECT_TRUE(entity->getAttachedObjectIterator().begin() ==
                entity->getAttachedObjectIterator().end());
}

// An object made after the scene node component's update in a frame still
// has its node at the origin when the frame is drawn: its effect's first
// particles come out where the object is, facing its way, not at the origin.
TEST_F(ParticleEffectListTest, FirstParticlesComeOutWhereTheOwnerIs)
{
    // The owner's place and turn are given only through its attributes.
    const Ogre::Vector3 place(40, 2, -30);
    const Ogre::Quaternion facing(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    owner->setAttribute(AttrPosition, place, false);
    owner->setAttribute(AttrOrientation, facing, false);
    ParticleEffectList list(owner);
    list.addParticleEffect("jet", "Test/Endless");
    Ogre::ParticleSystem* system = list.getParticleSystem("jet");
    ASSERT_NE(system, nullptr);
    // Straight along the emitter's +z, which the owner turns to +x.
    Ogre::ParticleEmitter* emitter = system->getEmitter(0);
    // An angle of 0 makes every particle leave exactly along the emitter's direction.
    emitter->setDirection(Ogre::Vector3::UNIT_Z);
    emitter->setAngle(Ogre::Radian(0));
    // 20 particles a second for 0.5 s give about ten particles. At speed 1 none can travel more
    // than 0.5 units, so all stay within 1 unit of the owner if they were emitted at its place.
    emitter->setEmissionRate(20);
    emitter->setParticleVelocity(1);

    // The system is stepped directly, with no frame rendered.
    system->_update(0.5f);
    ASSERT_GT(system->getNumParticles(), 0u);
    for (size_t i = 0; i < system->getNumParticles(); ++i) {
        const Ogre::Particle* particle = system->getParticle(i);
        EXPECT_LT(particle->mPosition.distance(place), 1.0f) << particle->mPosition;
        // A 90° turn about y maps +z to (sin 90°, 0, cos 90°) = +x.
        EXPECT_TRUE(particle->mDirection.normalisedCopy().positionEquals(Ogre::Vector3::UNIT_X, 1e-3f))
            << particle->mDirection;
    }
}
