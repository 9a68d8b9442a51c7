/*
 * Tests PathManager's debug drawing and mouse picking against real Ogre scenes. prepareGraph
 * installs script hooks that turn generation off, initialises the manager and fills its graph by
 * hand. Cleanup destroys the singletons and clears the global scene manager when each test ends,
 * so no state carries over between tests. One test counts ManualObjects in a headless scene, one
 * picks a ground point through a windowed camera, and one reads the rendered pixels back to find
 * the link and wall colours.
 */
#include "ai/PathContainer.h"
#include "ai/PathManager.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/GlobalSceneManager.h"
#include "core/NotificationService.h"
#include "core/ObjectManager.h"
#include "tests/ai/GraphFixtures.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/WindowedOgre.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace Wyrmhollow;

namespace {

size_t manualObjectCount(Ogre::SceneManager* scene)
{
    // Counts every ManualObject in the scene, the drawing and any pick marker alike.
    return scene->getMovableObjects("ManualObject").size();
}

// A path manager whose graph is set (scripts switched the generation off)
// and filled by hand: three nodes, a passable link and a wall.
void prepareGraph()
{
    PathManager::ScriptHooks hooks;
    // Answering false to every hook keeps init from generating a graph, so the hand-filled one
    // stays in place.
    hooks.askBool = [](const std::string&) { return false; };
    hooks.pointSpacing = [](double) { return 1.0; };
    PathManager& manager = PathManager::getSingleton();
    manager.setScriptHooks(hooks);
    manager.init();
    // Nodes at (x, z) = (0, 0), (4, 0) and (4, 4). The link from 0 to 1 is passable and the link
    // from 1 to 2 is a wall.
    Testing::fillGraph(manager.getGraph(), {{0, 0}, {4, 0}, {4, 4}}, {{0, 1, true}, {1, 2, false}});
}

struct Cleanup
{
    ~Cleanup()
    {
        PathManager::destroySingleton();
        ObjectManager::destroySingleton();
        ComponentManager::destroySingleton();
        NotificationService::destroySingleton();
        setGlobalSceneManager(nullptr);
    }
};

TEST(DebugDrawTest, DrawingReplacesTheLastOneAndSurvivesANewScene)
{
    Testing::HeadlessOgre ogre;
    // Declared after the Ogre instance, so it is destroyed first and the singletons go while Ogre
    // still exists.
    Cleanup cleanup;
    PathManager& manager = PathManager::getSingleton();
    manager.debugDraw(); // nothing to draw into yet
    prepareGraph();
    // There is a graph now but still no scene manager to draw into.
    manager.debugDraw();

    Ogre::SceneManager* first = ogre.root()->createSceneManager("OctreeSceneManager", "first");
    setGlobalSceneManager(first);
    ComponentManager::createSingleton({});
    GameObject* walker = ObjectManager::getSingleton().createObject();
    walker->setAttribute(AttrPosition, Ogre::Vector3(0, 0, 1), false);
    PathContainer container(walker);
    container.path_ = {Ogre::Vector3(2, 0, 1), Ogre::Vector3(4, 0, 2)};
    walker->setAttribute(AttrPathContainer, &container, false);

    manager.debugDraw();
    // Three nodes, two records, and the walker's two legs with a circle each.
    EXPECT_EQ(manualObjectCount(first), 3u + 2u + 4u);
    EXPECT_EQ(manager.getDebugObjectNames().size(), 9u);
    // The count stays at nine, so redrawing replaces the earlier objects instead of adding to
    // them.
    manager.doTest2(5, 7);
    EXPECT_EQ(manualObjectCount(first), 9u);
    for (const std::string& name : manager.getDebugObjectNames())
        EXPECT_TRUE(first->getManualObject(name)->isAttached()) << name;

    // A restart replaces the scene: the old drawing and camera go with it.
    manager.setCamera(first->createCamera("Camera"));
    ogre.root()->destroySceneManager(first);
    Ogre::SceneManager* second = ogre.root()->createSceneManager("OctreeSceneManager", "second");
    setGlobalSceneManager(second);
    // Nine, not ten: no marker is added, so the camera destroyed with the first scene is not used
    // for picking.
    manager.doTest(10, 10);
    EXPECT_EQ(manualObjectCount(second), 9u);
    // Drops the pointer to the stack-local container before the container goes out of scope.
    walker->removeAttribute(AttrPathContainer);
}

TEST(DebugDrawTest, PickingMarksTheNodeNearestToTheGroundPointUnderTheMouse)
{
    Testing::WindowedOgre ogre(640, 480);
    Cleanup cleanup;
    setGlobalSceneManager(ogre.sceneManager());
    prepareGraph();
    PathManager& manager = PathManager::getSingleton();

    Ogre::Camera* camera = ogre.camera();
    Ogre::SceneNode* node = camera->getParentSceneNode();
    ASSERT_NE(node, nullptr);
    // The camera sits 20 units above (4, 4) and is turned -90 degrees about X so it looks straight
    // down. The window's centre pixel (320, 240) therefore falls on the ground near (4, 4).
    node->setPosition(4, 20, 4);
    node->setOrientation(Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_X));

    // Five objects: three nodes and two links, with no walker in this scene.
    manager.doTest(320, 240); // no camera set: only the drawing
    EXPECT_EQ(manualObjectCount(ogre.sceneManager()), 5u);

    manager.setCamera(camera);
    Ogre::Vector3 ground;
    ASSERT_TRUE(manager.pickGroundPoint(320, 240, ground));
    EXPECT_NEAR(ground.x, 4, 0.01);
    EXPECT_NEAR(ground.z, 4, 0.01);

    manager.doTest(320, 240);
    manager.doTest(320, 240); // the marker is replaced, not added
    // The five drawing objects plus a single marker.
    EXPECT_EQ(manualObjectCount(ogre.sceneManager()), 6u);
    Ogre::ManualObject* marker = nullptr;
    // The marker is the one ManualObject whose name is not among the debug drawing's names.
    for (const auto& entry : ogre.sceneManager()->getMovableObjects("ManualObject")) {
        const auto& names = manager.getDebugObjectNames();
        if (std::find(names.begin(), names.end(), entry.first) == names.end())
            marker = static_cast<Ogre::ManualObject*>(entry.second);
    }
    ASSERT_NE(marker, nullptr);
    const Ogre::Vector3 centre = marker->getBoundingBox().getCenter();
    EXPECT_NEAR(centre.x, 4, 0.01); // node 2 at (4, 0, 4)
    EXPECT_NEAR(centre.z, 4, 0.01);
    ogre.renderFrame();
}

// Pixels of the window's last frame that are mostly the given primary colour.
size_t pixelsOf(Ogre::RenderWindow* window, const Ogre::ColourValue& colour)
{
    Ogre::Image image;
    image.create(Ogre::PF_BYTE_RGB, window->getWidth(), window->getHeight());
    window->copyContentsToMemory(image.getPixelBox(), image.getPixelBox());
    size_t count = 0;
    for (uint32_t y = 0; y < image.getHeight(); ++y)
        for (uint32_t x = 0; x < image.getWidth(); ++x) {
            const Ogre::ColourValue c = image.getColourAt(x, y, 0);
            // A pixel matches when each channel is within 0.25 of the colour; the bool adds 0 or 1
            // to the count.
            const bool match = std::fabs(c.r - colour.r) < 0.25f && std::fabs(c.g - colour.g) < 0.25f &&
                               std::fabs(c.b - colour.b) < 0.25f;
            count += match;
        }
    return count;
}

TEST(DebugDrawTest, WallsLinksAndNodesShowInTheRenderedFrame)
{
    Testing::WindowedOgre ogre(320, 240);
    Cleanup cleanup;
    setGlobalSceneManager(ogre.sceneManager());
    // A black background, so no background pixel can match red or blue.
    ogre.viewport()->setBackgroundColour(Ogre::ColourValue::Black);
    Ogre::SceneNode* node = ogre.camera()->getParentSceneNode();
    ASSERT_NE(node, nullptr);
    // Eight units above (2, 2) looking down, which puts the whole 4-by-4 graph in view.
    node->setPosition(2, 8, 2);
    node->setOrientation(Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_X));

    ogre.renderFrame();
    // Nothing red or blue shows before the graph is drawn, so the counts after drawing come from
    // the drawing alone.
    EXPECT_EQ(pixelsOf(ogre.window(), Ogre::ColourValue::Red), 0u);
    EXPECT_EQ(pixelsOf(ogre.window(), Ogre::ColourValue::Blue), 0u);

    prepareGraph(); // a passable link (blue) and a wall (red)
    PathManager::getSingleton().debugDraw();
    ogre.renderFrame();
    EXPECT_GT(pixelsOf(ogre.window(), Ogre::ColourValue::Red), 20u);
    EXPECT_GT(pixelsOf(ogre.window(), Ogre::ColourValue::Blue), 20u);
}

} // namespace
