/*
 * Runs the game's own behaviour trees and scripts, loaded from the packed media, against a hero
 * and some zombies in a headless Ogre. The fixture asks for the scene manager, opens the media,
 * starts the script manager and fetches the Behaviour component. Each zombie starts with
 * ZombieTree, and each runUpdate lets the trees react to the hero's position and hit points. The
 * test reads the outcome from the game log, from the attributes the trees set and from a zombie's
 * tree stack, and finally checks that the log holds no error.
 */
#include "ai/BehaviourComponent.h"
#include "ai/BehaviourTreeStack.h"
#include "ai/PathManager.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "scripting/ScriptManager.h"
#include "tests/ai/BehaviourFixtures.h"
#include "tests/ai/GraphFixtures.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/LogCapture.h"

#include "PlatformConfig.h"

#include <OgreFrameListener.h>
#include <gtest/gtest.h>

using namespace Wyrmhollow;

namespace {

// The game's own trees and behaviour scripts from the packed media.
class ShippedBehaviourTest : public ::testing::Test
{
protected:
    ShippedBehaviourTest()
    {
        ogre_.sceneManager();
        // The media archive is opened as Zip, whatever its file extension.
        ogre_.addResourceLocation(std::string(WH_RUN_DIR) + "/Core.dll", "Zip");
        // Creates the script manager before the Behaviour component is fetched.
        ScriptManager::getSingleton();
        behaviour_ = ComponentManager::getSingleton().getComponent("Behaviour");
        // The hero is created before any zombie and starts with 100 hit points.
        hero_ = ObjectManager::getSingleton().createObject();
        hero_->setAttribute(AttrPosition, Ogre::Vector3::ZERO, false);
        hero_->setAttribute(AttrHitPoints, 100, false);
    }

    ~ShippedBehaviourTest() override
    {
        // The script manager is destroyed first, then the objects, the components and the path
        // manager.
        ScriptManager::destroyInstance();
        ObjectManager::destroySingleton();
        ComponentManager::destroySingleton();
        PathManager::destroySingleton();
    }

    GameObject* zombieAt(const Ogre::Vector3& position)
    {
        GameObject* zombie = ObjectManager::getSingleton().createObject();
        zombie->setAttribute(AttrPosition, position, false);
        zombie->setAttribute(AttrVelocity, Ogre::Vector3::ZERO, false);
        zombie->setAttribute(AttrNewBehaviourTree, std::string("ZombieTree"), false);
        ObjectManager::getSingleton().registerToComponents(zombie, {"Behaviour"});
        return zombie;
    }

    Testing::HeadlessOgre ogre_;
    GameComponent* behaviour_;
    GameObject* hero_;
};

TEST_F(ShippedBehaviourTest, ZombiesWanderOutOfSightAndAttackWithinReach)
{
    PathManager& paths = PathManager::getSingleton();
    paths.setUsePathManager(true);
    Testing::fillGraph(paths.getGraph(), {{5, -100}, {5, 100}}, {{0, 1, false}}); // a wall at x = 5
    // (10, 0, 0) is across the wall from the hero at the origin, so it cannot see him, while (0,
    // 0, 1) is one unit away and within reach.
    GameObject* hidden = zombieAt({10, 0, 0});
    GameObject* near = zombieAt({0, 0, 1});

    behaviour_->runUpdate(Ogre::FrameEvent());
    const std::string hiddenId = std::to_string(hidden->getID());
    const std::string nearId = std::to_string(near->getID());
    EXPECT_TRUE(ogre_.gameLog().contains("GameObject" + hiddenId + ": entering Wander"));
    EXPECT_EQ(hidden->getAttribute<int>(AttrTargetSpeed), 1); // walking
    EXPECT_GT(hidden->getAttribute<Ogre::Vector3>(AttrSteeringVector).length(), 0.0f);
    EXPECT_TRUE(ogre_.gameLog().contains("GameObject" + nearId + ": entering AttackPlayer"));
    EXPECT_TRUE(near->getAttribute<bool>(AttrCloseToTarget));
    EXPECT_EQ(near->getAttribute<GameObject*>(AttrAttackTarget), hero_);

    behaviour_->runUpdate(Ogre::FrameEvent()); // the attack tree's request is served
    // The attack request pushes AttackTargetTree on top of ZombieTree, which stays underneath it.
    EXPECT_EQ(Testing::treeStackOf(near), (std::vector<std::string>{"ZombieTree", "AttackTargetTree"}));
    EXPECT_TRUE(ogre_.gameLog().contains("GameObject" + nearId + ": entering AttackTarget"));

    hero_->setAttribute(AttrPosition, Ogre::Vector3(10, 0, 3), false); // comes into the hidden one's sight
    behaviour_->runUpdate(Ogre::FrameEvent());
    EXPECT_TRUE(ogre_.gameLog().contains("GameObject" + hiddenId + ": entering AttackPlayer"));

    // Once the hero has 0 hit points, the zombie that was attacking him drops back to Idle.
    hero_->setAttribute(AttrHitPoints, 0, false);
    behaviour_->runUpdate(Ogre::FrameEvent());
    EXPECT_TRUE(ogre_.gameLog().contains("GameObject" + hiddenId + ": entering Idle"));
    // No step of the run may log an error.
    EXPECT_FALSE(ogre_.gameLog().containsText("ERROR"));
}

} // namespace
