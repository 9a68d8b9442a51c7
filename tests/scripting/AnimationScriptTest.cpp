/*
 * Drives an animated body's states from Lua and checks that each request lands in the object's
 * blend manager. The entity has three animations, and the actor maps each state to a group. The
 * blend manager is set on object 0 as an attribute, while object 1 gets none. Scripts run through
 * the host, and the test reads the active state names and animation weights back from C++.
 * Teardown goes in the reverse order of setup.
 */
#include "animation/BlendManager.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "tests/animation/AnimatedEntity.h"
#include "tests/scripting/ScriptTestHost.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <memory>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

TEST(AnimationScript, ObjectsForwardStateRequestsToTheirBlendManager)
{
    ScriptTestHost host;
    Ogre::Entity* entity = createAnimatedEntity(host.ogre().sceneManager(), "Body",
                                                {{"Walk", 2.0f}, {"Wave", 1.0f}, {"Hit", 1.0f}});
    ActorDefinition actor;
    actor.states = {stateDefinition("Walk", "Locomotion", "Walk"),
                    stateDefinition("Wave", "Action", "Wave"),
                    stateDefinition("Hit", "Inexclusive", "Hit")};
    // The test owns the blend manager and the object only holds its raw pointer, so the attribute
    // has to be removed before the pointer is reset at the end.
    auto blend = std::make_unique<BlendManager>(entity, &actor);
    GameObject* animated = ObjectManager::getSingleton().createObject();
    animated->setAttribute(AttrAnimationBlendManager, blend.get(), false);
    ObjectManager::getSingleton().createObject(); // object 1: no blend manager

    ASSERT_EQ(host.run("local o = ObjectManager.instance:getObject(0) "
                       "o:setAnimationState('Walk') o:setAnimationState('Wave', 0.5) "
                       "o:setAnimationState('Hit', 1, 60000)"),
              "");
    // The names come back as Hit, Walk, Wave, not in the order they were requested (Walk, Wave,
    // Hit).
    EXPECT_EQ(blend->getActiveStateNames(), (std::vector<std::string>{"Hit", "Walk", "Wave"}));
    EXPECT_FLOAT_EQ(entity->getAnimationState("Wave")->getWeight(), 1.0f); // new: full weight
    // The first request for Wave passed 0.5 but still gave weight 1. Asking again for a state that
    // is already active applies the 0.5.
    ASSERT_EQ(host.run("ObjectManager.instance:getObject(0):setAnimationState('Wave', 0.5)"), "");
    EXPECT_FLOAT_EQ(entity->getAnimationState("Wave")->getWeight(), 0.5f);
    ASSERT_EQ(host.run("ObjectManager.instance:getObject(0):removeAnimationState('Wave')"), "");
    EXPECT_EQ(blend->getActiveStateNames(), (std::vector<std::string>{"Hit", "Walk"}));

    // Without a blend manager nothing happens and nothing is reported.
    EXPECT_EQ(host.run("local o = ObjectManager.instance:getObject(1) "
                       "o:setAnimationState('Walk') o:setAnimationState('Walk', 1) "
                       "o:setAnimationState('Walk', 1, 100) o:removeAnimationState('Walk')"),
              "");

    // An unknown state is the script's error.
    const std::string error = host.run("ObjectManager.instance:getObject(0):setAnimationState('Jump')");
    EXPECT_NE(error.find("Object doesn't have a state named Jump"), std::string::npos) << error;

    // The attribute goes first so no object points at a freed blend manager, and the object
    // manager singleton goes last, taking both objects with it.
    animated->removeAttribute(AttrAnimationBlendManager);
    blend.reset();
    ObjectManager::destroySingleton();
}
