// The packed zombie faces +Z, the axis its movement turns along: its reach
// and its blow go forward, and it falls on its back.
#include "tests/support/HeadlessOgre.h"

#include "PlatformConfig.h"

#include <OgreAnimationState.h>
#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSkeletonInstance.h>
#include <gtest/gtest.h>

using namespace Wyrmhollow;

namespace {

// Where a bone-local point of a bone lies in model space, in the pose of the
// animation at the time.
Ogre::Vector3 posed(Ogre::Entity* entity, const std::string& animation, float time,
                    const std::string& bone, const Ogre::Vector3& local)
{
    Ogre::AnimationStateSet* states = entity->getAllAnimationStates();
    for (const auto& [name, state] : states->getAnimationStates())
        state->setEnabled(name == animation);
    states->getAnimationState(animation)->setTimePosition(time);
    Ogre::SkeletonInstance* skeleton = entity->getSkeleton();
    skeleton->setAnimationState(*states);
    const Ogre::Bone* b = skeleton->getBone(bone);
    return b->_getDerivedPosition() + b->_getDerivedOrientation() * local;
}

} // namespace

TEST(ZombieMedia, TheZombieReachesStrikesAndFallsAlongItsFacing)
{
    Testing::HeadlessOgre ogre;
    ogre.addResourceLocation(std::string(WH_RUN_DIR) + "/Core.dll", "Zip");
    Ogre::Entity* zombie = ogre.sceneManager()->createEntity("Zombie", "zombie.mesh", "Kestrun");
    const Ogre::Vector3 hand(0, -0.6f, 0); // the hanging hand, below the shoulder

    // Standing, the hands hang at the sides; reaching, they point ahead.
    const Ogre::Vector3 idle = posed(zombie, "Idle", 0.0f, "ArmR", hand);
    EXPECT_NEAR(idle.z, 0.0f, 0.15f);
    for (const char* arm : {"ArmL", "ArmR"}) {
        const Ogre::Vector3 reach = posed(zombie, "Reach", 0.5f, arm, hand);
        EXPECT_GT(reach.z, 0.3f) << arm;
        EXPECT_GT(reach.y, 1.2f) << arm; // raised, not dropped
    }
    // The blow comes down in front.
    EXPECT_GT(posed(zombie, "Attack", 0.6f, "ArmR", hand).z, 0.15f);
    // A fallen zombie lies on its back: the head behind the feet.
    const Ogre::Vector3 head = posed(zombie, "Die", 1.45f, "Head", Ogre::Vector3(0, 0.15f, 0));
    EXPECT_LT(head.z, -0.8f);
    EXPECT_LT(head.y, 1.0f);
    ogre.sceneManager()->destroyEntity(zombie);
}
