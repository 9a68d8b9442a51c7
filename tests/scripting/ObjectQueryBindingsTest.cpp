/*
 * Tests two query bindings that scripts call on game objects: filling script-owned vectors with a
 * camera's centre ray, and reading half the height of an entity's local bounding box. Each test
 * builds a ScriptTestHost, creates the Ogre scene objects directly, hangs them on game objects as
 * attributes and then drives the bindings through Lua text, reading results back with host.number
 * and host.text. Both tests also create a second object that lacks the attribute the binding
 * needs, so the error path is checked alongside the working one.
 */
#include "core/Attribute.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "tests/scripting/ScriptTestHost.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <string>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::ScriptTestHost;

// The camera's centre ray fills the two vectors the script passes; an object
// without a camera is a Lua error with the engine's message, and the vectors
// stay as they were.
TEST(ObjectQueryBindings, ViewportTransformFillsTheScriptsVectors)
{
    ScriptTestHost host;
    Ogre::SceneManager* scene = host.ogre().sceneManager();
    Ogre::Camera* camera = scene->createCamera("Eye");
    Ogre::SceneNode* node = scene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(1, 2, 10));
    node->attachObject(camera);
    // Updates the node's derived transform now, so the camera built its ray from the position (1,
    // 2, 10) rather than from a stale one.
    node->_update(true, false);
    GameObject* viewer = ObjectManager::getSingleton().createObject();
    viewer->setAttribute(AttrCamera, camera, false);
    GameObject* blind = ObjectManager::getSingleton().createObject();
    // Both vectors start at (7, 7, 7), a value the binding would never produce, so any write to
    // them is visible afterwards.
    ASSERT_EQ(host.run("origin, direction = Vector3(7, 7, 7), Vector3(7, 7, 7)\n"
                       "viewer = ObjectManager.instance:getObject(" + std::to_string(viewer->getID()) + ")\n"
                       "blind = ObjectManager.instance:getObject(" + std::to_string(blind->getID()) + ")"),
              "");
    // The failing call runs first, while the vectors still hold (7, 7, 7), so the check that
    // follows shows that the error left them untouched.
    const std::string error = host.run("blind:getViewportTransform(origin, direction)");
    EXPECT_NE(error.find("Tried to get viewport transform from game object that has no camera"), std::string::npos)
        << error;
    EXPECT_EQ(host.text("tostring(origin)"), "Vector3(7, 7, 7)");
    ASSERT_EQ(host.run("viewer:getViewportTransform(origin, direction)"), "");
    // The expected values come from the same camera at the viewport centre; a default-oriented
    // Ogre camera looks down -Z, so the direction is (0, 0, -1) and the origin keeps the node's x
    // of 1.
    const Ogre::Ray ray = camera->getCameraToViewportRay(0.5f, 0.5f);
    EXPECT_NEAR(host.number("origin.z"), ray.getOrigin().z, 1e-4);
    EXPECT_NEAR(host.number("origin.x"), 1.0, 1e-4);
    EXPECT_NEAR(host.number("direction.z"), -1.0, 1e-4);
    EXPECT_NEAR(host.number("direction.x"), 0.0, 1e-4);
}

// Half the height of the entity's local box, whatever the node's scale; an
// object without its entity scene node is a Lua error.
TEST(ObjectQueryBindings, BBoxMiddleHeightIsHalfTheMeshHeight)
{
    ScriptTestHost host;
    Ogre::SceneManager* scene = host.ogre().sceneManager();
    // No padding around the box: its height is exactly the mesh's 3.
    const Ogre::Real padding = Ogre::MeshManager::getSingleton().getBoundsPaddingFactor();
    Ogre::MeshManager::getSingleton().setBoundsPaddingFactor(0);
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual("TallBox", "General");
    // The box spans y from 0 to 3, so half its height is 1.5; the node's scale of 4 would turn
    // that into 6 if the world box were used.
    mesh->_setBounds(Ogre::AxisAlignedBox(-1, 0, -1, 1, 3, 1));
    Ogre::Entity* entity = scene->createEntity("Tall", mesh);
    Ogre::SceneNode* node = scene->getRootSceneNode()->createChildSceneNode();
    node->setScale(4, 4, 4);
    node->attachObject(entity);
    GameObject* tall = ObjectManager::getSingleton().createObject();
    tall->setAttribute(AttrEntity, entity, false);
    GameObject* bare = ObjectManager::getSingleton().createObject();
    // Same entity as the other object but no entity scene node, so the error below comes from the
    // missing node alone.
    bare->setAttribute(AttrEntity, entity, false);
    tall->setAttribute(AttrEntitySceneNode, node, false);
    EXPECT_FLOAT_EQ(host.number("ObjectManager.instance:getObject(" + std::to_string(tall->getID()) +
                                "):getBBoxMiddleHeight()"),
                    1.5);
    // Only checks that some error text came back; its wording is not fixed by this test.
    EXPECT_NE(host.run("ObjectManager.instance:getObject(" + std::to_string(bare->getID()) +
                       "):getBBoxMiddleHeight()"),
              "");
    // The padding factor belongs to the MeshManager singleton and would outlive this test, so the
    // saved value is put back.
    Ogre::MeshManager::getSingleton().setBoundsPaddingFactor(padding);
}
