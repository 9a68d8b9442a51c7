/*
 * Builds a hero from Lua with a position and a plane mesh and registers it to the scene node, mesh
 * and camera components, then checks what scripts can reach. The script receives the camera as
 * userdata and reads the entity node's orientation. It moves the entity between the hero's two
 * nodes. Without a window, setActiveCamera fails as a script error and no camera becomes active.
 * The entity goes back to its own node at the end.
 */
#include "components/CameraComponent.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "tests/scripting/ScriptTestHost.h"

#include <OgreEntity.h>
#include <OgreMeshManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::ScriptTestHost;

TEST(ScriptComponents, ScriptsReachTheCameraComponentAndTheSceneTypes)
{
    ScriptTestHost host;
    // The plane is registered under the name the script later gives AttrMeshName, so the mesh
    // component has a mesh to use.
    Ogre::MeshManager::getSingleton().createPlane("Test/Floor.mesh", "General",
                                                  Ogre::Plane(Ogre::Vector3::UNIT_Y, 0), 2, 2, 1, 1, true,
                                                  1, 1, 1, Ogre::Vector3::UNIT_Z);
    ASSERT_EQ(host.run("Hero = ObjectManager.instance:createObject() "
                       "Hero:setVector3(enum.AttrPosition, Vector3(0, 0, 0)) "
                       "Hero:setString(enum.AttrMeshName, 'Test/Floor.mesh') "
                       "local names = stringvector() names:push_back('SceneNode') "
                       "names:push_back('Mesh') names:push_back('Camera') "
                       "ObjectManager.instance:registerToComponents(Hero, names)"),
              "");
    // The test relies on the hero being the first object made, with id 0.
    GameObject* hero = ObjectManager::getSingleton().findObject(0);
    ASSERT_NE(hero, nullptr);
    // The cast assumes the component registered as "Camera" is a CameraComponent.
    auto* camera = static_cast<CameraComponent*>(ComponentManager::getSingleton().getComponent("Camera"));
    EXPECT_EQ(host.text("CameraComponent.instance == nil"), "false");
    EXPECT_EQ(host.text("type(Hero:getCamera(enum.AttrCamera))"), "userdata");

    // Scene nodes give their orientation; entities leave and rejoin nodes.
    hero->getAttribute<Ogre::SceneNode*>(AttrEntitySceneNode)
        ->setOrientation(Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y));
    // A 90 degree turn about Y takes UNIT_Z (0, 0, 1) to (1, 0, 0), so x is 1. The script calls
    // the bound __mul directly.
    EXPECT_NEAR(host.number("Hero:getSceneNode(enum.AttrEntitySceneNode):getOrientation():"
                            "__mul(Vector3.UNIT_Z).x"),
                1.0, 1e-5);
    // The entity leaves AttrEntitySceneNode for the hero's outer node AttrSceneNode, which the
    // next check confirms.
    ASSERT_EQ(host.run("local e = Hero:getEntity(enum.AttrEntity) e:detachFromParent() "
                       "Hero:getSceneNode(enum.AttrSceneNode):attachObject(e)"),
              "");
    EXPECT_EQ(hero->getAttribute<Ogre::Entity*>(AttrEntity)->getParentSceneNode(),
              hero->getAttribute<Ogre::SceneNode*>(AttrSceneNode));

    // Without a window no camera can be shown: an error for the script, no crash.
    EXPECT_NE(host.run("CameraComponent.instance:setActiveCamera(Hero:getCamera(enum.AttrCamera))")
                  .find("setActiveCamera needs the game window."),
              std::string::npos);
    // The failed call leaves the component with no active camera.
    EXPECT_EQ(camera->getActiveCamera(), nullptr);
    // The entity goes back to its own node before the mesh component destroys both.
    ASSERT_EQ(host.run("local e = Hero:getEntity(enum.AttrEntity) e:detachFromParent() "
                       "Hero:getSceneNode(enum.AttrEntitySceneNode):attachObject(e)"),
              "");
}
