/*
 * Tests for the camera, health and floating-text code, each built on a ComponentScene or a
 * headless Ogre scene. The camera tests check the node chain that registration builds (yaw, pitch
 * and offset nodes), and that only attribute changes set with notification move it afterwards. The
 * health tests cover the pure percentage and colour functions, then the floating text a Health
 * registration attaches to the object's scene node. The canvas tests project texts through a
 * camera, drop those on or behind its plane, and map distance to font size steps.
 */
#include "components/CameraComponent.h"
#include "components/HealthComponent.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "gui/FloatingTextCanvas.h"
#include "gui/FloatingTextElement.h"
#include "gui/GUIManager.h"
#include "tests/components/ComponentScene.h"

#include <OgreCamera.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::ComponentScene;

namespace {

// Returns the signed rotation angle of q in degrees, read along the given axis. For example, a
// quarter turn about -Y yields axis (0,-1,0), and its dot product with UNIT_Y makes the result
// -90.
float degreesAbout(const Ogre::Quaternion& q, const Ogre::Vector3& axis)
{
    Ogre::Radian angle;
    Ogre::Vector3 about;
    q.ToAngleAxis(angle, about);
    // A zero rotation's axis carries no meaning, so a dot product with it could not be trusted and
    // 0 is returned directly.
    if (angle.valueRadians() == 0.0f)
        return 0.0f;
    return about.dotProduct(axis) * angle.valueDegrees();
}

} // namespace

// Offset, pitch and FOV are set silently before registration, so the values asserted below can
// only have come from registration reading them.
TEST(Cameras, TheChainHangsUnderTheEntityNodeWithTheSettingsAtRegistration)
{
    ComponentScene scene({"Camera", "SceneNode", "Mesh"});
    GameObject* hero = scene.prepare(Ogre::Vector3::ZERO, Ogre::Vector3(0.5f));
    hero->setAttribute(AttrCameraNodeOffset, Ogre::Vector3(0, 3, -6), false);
    hero->setAttribute(AttrCameraPitch, -20.0f, false);
    hero->setAttribute(AttrCameraFOV, 60, false);
    // Mesh is registered before Camera, so the entity scene node already exists when the camera
    // chain is built under it.
    scene.registerTo(hero, {"SceneNode", "Mesh", "Camera"});
    auto* cameraNode = hero->getAttribute<Ogre::SceneNode*>(AttrCameraNode);
    EXPECT_EQ(cameraNode->getParentSceneNode(), hero->getAttribute<Ogre::SceneNode*>(AttrEntitySceneNode));
    EXPECT_EQ(cameraNode->getPosition(), Ogre::Vector3(0, 3, -6));
    EXPECT_NEAR(degreesAbout(hero->getAttribute<Ogre::SceneNode*>(AttrCameraPitchNode)->getOrientation(),
                             Ogre::Vector3::UNIT_X), -20.0f, 1e-3f);
    auto* camera = hero->getAttribute<Ogre::Camera*>(AttrCamera);
    EXPECT_EQ(camera->getName(), "GameObject0_Camera");
    EXPECT_NEAR(camera->getFOVy().valueDegrees(), 60.0f, 1e-3f);
    // The test never sets a near clip distance, so 0.1 is the value the component applies itself.
    EXPECT_FLOAT_EQ(camera->getNearClipDistance(), 0.1f);

    // Without an entity the camera hangs under the scene node, at 75 degrees.
    GameObject* spectator = scene.create();
    // The spectator gets no Mesh and no FOV attribute, so the camera is expected under the plain
    // scene node at 75 degrees.
    spectator->setAttribute(AttrPosition, Ogre::Vector3::ZERO, false);
    scene.registerTo(spectator, {"SceneNode", "Camera"});
    EXPECT_EQ(spectator->getAttribute<Ogre::SceneNode*>(AttrCameraNode)->getParentSceneNode(),
              spectator->getAttribute<Ogre::SceneNode*>(AttrSceneNode));
    EXPECT_NEAR(spectator->getAttribute<Ogre::Camera*>(AttrCamera)->getFOVy().valueDegrees(), 75.0f, 1e-3f);
}

// Pitch 10 is set before registration, so it is in place from the start; later silent changes must
// not move any node.
TEST(Cameras, OnlyNotifiedChangesMoveTheNodes)
{
    ComponentScene scene({"Camera", "SceneNode"});
    GameObject* object = scene.create();
    object->setAttribute(AttrPosition, Ogre::Vector3::ZERO, false);
    object->setAttribute(AttrCameraPitch, 10.0f, false);
    scene.registerTo(object, {"SceneNode", "Camera"});
    auto* yaw = object->getAttribute<Ogre::SceneNode*>(AttrCameraYawNode);
    auto* pitch = object->getAttribute<Ogre::SceneNode*>(AttrCameraPitchNode);
    auto* offset = object->getAttribute<Ogre::SceneNode*>(AttrCameraNode);

    object->setAttribute(AttrCameraYaw, 45.0f, false);
    object->setAttribute(AttrCameraNodeOffset, Ogre::Vector3(1, 1, 1), false);
    // Two frames rather than one show that a silent change is not picked up late either.
    scene.frames(2);
    EXPECT_EQ(yaw->getOrientation(), Ogre::Quaternion::IDENTITY);
    EXPECT_EQ(offset->getPosition(), Ogre::Vector3::ZERO);

    // With notification on, both changes reach their nodes within a single frame.
    object->setAttribute(AttrCameraYaw, 90.0f, true);
    object->setAttribute(AttrCameraNodeOffset, Ogre::Vector3(0, 2, 5), true);
    scene.frame();
    EXPECT_NEAR(degreesAbout(yaw->getOrientation(), Ogre::Vector3::UNIT_Y), 90.0f, 1e-3f);
    // The pitch node keeps its registration value of 10 while the yaw node changes.
    EXPECT_NEAR(degreesAbout(pitch->getOrientation(), Ogre::Vector3::UNIT_X), 10.0f, 1e-3f);
    EXPECT_EQ(offset->getPosition(), Ogre::Vector3(0, 2, 5));
}

// Percentages truncate (1 of 3 gives 33), and a maximum of zero or below gives 100. Green is
// expected to stay within 0 to 1, while red may fall below zero: 150 percent gives -1.5.
TEST(Health, PercentagesAndTheirColours)
{
    const struct
    {
        int hitPoints, maxHitPoints, percent;
        float red, green;
    } cases[] = {
        {100, 100, 100, 0.0f, 1.0f}, {50, 100, 50, 1.0f, 0.51f}, {66, 100, 66, 1.0f, 0.99f},
        {1, 3, 33, 1.0f, 0.0f},      {10, 100, 10, 1.0f, 0.0f},  {150, 100, 150, -1.5f, 1.0f},
        {5, 0, 100, 0.0f, 1.0f},     {7, -4, 100, 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hitPoints) + " of " + std::to_string(c.maxHitPoints));
        const int percent = HealthComponent::percentage(c.hitPoints, c.maxHitPoints);
        EXPECT_EQ(percent, c.percent);
        const Ogre::ColourValue colour = HealthComponent::colourOf(percent);
        EXPECT_NEAR(colour.r, c.red, 1e-5f);
        EXPECT_NEAR(colour.g, c.green, 1e-5f);
        EXPECT_EQ(colour.b, 0.0f);
        EXPECT_EQ(colour.a, 1.0f);
    }
}

// The element is looked up by the scene node, so it is fetched before any frame and then checked
// through the same pointer.
TEST(Health, TheFloatingTextShowsTheHitPointsAndGoesWithTheNode)
{
    ComponentScene scene({"Health", "SceneNode"});
    GameObject* zombie = scene.create();
    zombie->setAttribute(AttrPosition, Ogre::Vector3::ZERO, false);
    scene.registerTo(zombie, {"SceneNode", "Health"});
    auto* node = zombie->getAttribute<Ogre::SceneNode*>(AttrSceneNode);
    FloatingTextElement* text = GUIManager::getSingleton().getFloatingTextElement(node);
    scene.frame();
    // No hit points were set, so the default of 100 shows as 100% in full green.
    EXPECT_EQ(text->text_.asUTF8(), "100%");
    EXPECT_EQ(text->colour_, Ogre::ColourValue(0, 1, 0, 1));
    EXPECT_TRUE(text->visible_);

    zombie->setAttribute(AttrHitPoints, 50, false);
    // Hit points and visibility change silently, yet the next frame still updates the text, so the
    // health update reads the attributes every frame.
    zombie->setAttribute(AttrTooltipVisible, false, false);
    scene.frame();
    EXPECT_EQ(text->text_.asUTF8(), "50%");
    EXPECT_FALSE(text->visible_);
    zombie->setAttribute(AttrHitPoints, 0, false);
    scene.frame();
    EXPECT_EQ(text->text_.asUTF8(), "");
    // The colour kept here belongs to the 50% shown before, since the text empties at 0 hit
    // points.
    EXPECT_NEAR(text->colour_.g, 0.51f, 1e-5f); // the colour stays

    ObjectManager::getSingleton().deleteObject(zombie->getID(), false);
    // Deleting the object removes its element, so looking it up by the old node throws and the
    // canvas is left empty.
    EXPECT_THROW(GUIManager::getSingleton().getFloatingTextElement(node), std::runtime_error);
    EXPECT_EQ(GUIManager::getSingleton().getFloatingTextCanvas()->size(), 0u);
}

// The text is built again only when the percentage shown changes: every
// change of it must still reach the text, also across 0 hit points, for a
// late newcomer and for a text made anew.
TEST(Health, TheTextFollowsEveryChangeOfTheShownPercentage)
{
    ComponentScene scene({"Health", "SceneNode"});
    GUIManager& gui = GUIManager::getSingleton();
    auto textOf = [&](GameObject* object) {
        return gui.getFloatingTextElement(object->getAttribute<Ogre::SceneNode*>(AttrSceneNode));
    };
    GameObject* zombie = scene.create();
    zombie->setAttribute(AttrPosition, Ogre::Vector3::ZERO, false);
    scene.registerTo(zombie, {"SceneNode", "Health"});

    // colourOf is the percentage whose colour the text must carry, which stays the last shown one
    // while the text is empty.
    const struct
    {
        int hitPoints, maxHitPoints;
        bool visible;
        const char* text;
        int colourOf;
    } steps[] = {
        {100, 100, true, "100%", 100}, {50, 100, true, "50%", 50},
        {50, 200, true, "25%", 25}, // the maximum changes
        {50, 200, false, "25%", 25},   {50, 200, true, "25%", 25},
        {0, 200, true, "", 25}, // the colour stays
        {50, 200, true, "25%", 25}, // the percentage shown before 0 comes back
        {-5, 200, false, "", 25},      {300, 200, true, "150%", 150},
        {1, 3, true, "33%", 33},
    };
    // Every step sets all three attributes silently, so each change must be found by the frame's
    // own reading.
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.hitPoints) + " of " + std::to_string(step.maxHitPoints));
        zombie->setAttribute(AttrHitPoints, step.hitPoints, false);
        zombie->setAttribute(AttrMaxHitPoints, step.maxHitPoints, false);
        zombie->setAttribute(AttrTooltipVisible, step.visible, false);
        scene.frames(2);
        const FloatingTextElement* text = textOf(zombie);
        EXPECT_EQ(text->text_.asUTF8(), step.text);
        EXPECT_EQ(text->colour_, HealthComponent::colourOf(step.colourOf));
        EXPECT_EQ(text->visible_, step.visible);
    }

    // An object registered after frames have run shows its own percentage.
    GameObject* late = scene.create();
    late->setAttribute(AttrPosition, Ogre::Vector3(5, 0, 0), false);
    late->setAttribute(AttrHitPoints, 30, false);
    late->setAttribute(AttrMaxHitPoints, 40, false);
    scene.registerTo(late, {"SceneNode", "Health"});
    scene.frame();
    EXPECT_EQ(textOf(late)->text_.asUTF8(), "75%");
    // The zombie keeps 33% from the last table step.
    EXPECT_EQ(textOf(zombie)->text_.asUTF8(), "33%");

    // Registered again at full health, after a frame that showed full
    // health: the new text is filled in too.
    zombie->setAttribute(AttrHitPoints, 100, false);
    zombie->setAttribute(AttrMaxHitPoints, 100, false);
    scene.frame();
    // Unregistering and registering again makes a new element, which must be filled although the
    // percentage equals the one shown in the previous frame.
    ComponentManager::getSingleton().unregisterFromComponent(zombie, "Health");
    ComponentManager::getSingleton().registerToComponent(zombie, "Health");
    scene.frame();
    EXPECT_EQ(textOf(zombie)->text_.asUTF8(), "100%");
    EXPECT_EQ(textOf(zombie)->colour_, Ogre::ColourValue(0, 1, 0, 1));
}

// Only Health is registered, so the object gets no scene node.
TEST(Health, AnObjectWithoutASceneNodeHasNoTextAndItsUpdateFails)
{
    ComponentScene scene({"Health"});
    GameObject* ghost = scene.create();
    scene.registerTo(ghost, {"Health"});
    // Registration alone gives the default 100 hit points.
    EXPECT_EQ(ghost->getAttribute<int>(AttrHitPoints), 100);
    try {
        // The frame's text lookup finds no element for the missing node and throws the GUI
        // manager's runtime_error.
        scene.frame();
        FAIL() << "nothing thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Could not find element with given SceneNode");
    }
}

TEST(FloatingTexts, TextsFollowTheirNodeAndHideBehindTheCamera)
{
    Testing::HeadlessOgre ogre;
    Ogre::SceneManager* scene = ogre.sceneManager();
    Ogre::Camera* camera = scene->createCamera("Eye");
    camera->setAspectRatio(1.0f);
    Ogre::SceneNode* eye = scene->getRootSceneNode()->createChildSceneNode();
    eye->attachObject(camera); // at the origin, looking down -z
    FloatingTextCanvas canvas("LucidaSans.ttf");

    // The text sits at the node's world position plus the offset. For example, (0,0,-10) plus
    // (0,0,10) lands on the camera's own plane and is not drawn.
    const struct
    {
        Ogre::Vector3 node;
        Ogre::Vector3 offset;
        bool drawn;
    } cases[] = {
        {Ogre::Vector3(0, 0, -10), Ogre::Vector3::ZERO, true},
        {Ogre::Vector3(0, 0, -10), Ogre::Vector3(0, 0, 10), false}, // on the camera's plane
        {Ogre::Vector3(3, 0, 5), Ogre::Vector3::ZERO, false},       // behind
        {Ogre::Vector3(0, 0, 0.5f), Ogre::Vector3(0, 0, -1), true}, // the offset puts it in front
    };
    for (const auto& c : cases) {
        Ogre::SceneNode* node = scene->getRootSceneNode()->createChildSceneNode(c.node);
        canvas.createElement(node, c.offset, Ogre::Vector2::ZERO, "x", true, Ogre::ColourValue::Red);
        // World transforms are refreshed before each canvas update so that the node's new derived
        // position is projected.
        scene->getRootSceneNode()->_update(true, false);
        canvas.update(camera);
        EXPECT_EQ(canvas.getDrawList().size(), c.drawn ? 1u : 0u) << c.node;
        canvas.removeElement(node);
        // Removing an element must also take it out of the draw list built by the last update.
        EXPECT_TRUE(canvas.getDrawList().empty()) << c.node; // nothing left pointing at it
        scene->destroySceneNode(node);
    }

    Ogre::SceneNode* node = scene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0, 0, -10));
    FloatingTextElement* element =
        canvas.createElement(node, Ogre::Vector3::ZERO, Ogre::Vector2(0, -0.05f), "50%", true,
                             Ogre::ColourValue::Green);
    // A second create for the node keeps the first element.
    EXPECT_EQ(canvas.createElement(node, Ogre::Vector3::ZERO, Ogre::Vector2::ZERO, "other", false,
                                   Ogre::ColourValue::Red),
              element);
    EXPECT_EQ(element->text_.asUTF8(), "50%");
    scene->getRootSceneNode()->_update(true, false);
    canvas.update(camera);
    // A node straight ahead projects to the screen centre (0.5, 0.5) with z equal to its distance
    // of 10; the screen offset of (0,-0.05) is not included in these values.
    EXPECT_NEAR(element->projected_.x, 0.5f, 1e-4f);
    EXPECT_NEAR(element->projected_.y, 0.5f, 1e-4f);
    EXPECT_EQ(element->projected_.z, 10.0f);

    // The node moves up and right: the text follows on the screen.
    node->setPosition(Ogre::Vector3(2, 2, -10));
    scene->getRootSceneNode()->_update(true, false);
    canvas.update(camera);
    EXPECT_GT(element->projected_.x, 0.55f);
    // Screen y grows downwards, so moving the node up makes y fall below 0.5.
    EXPECT_LT(element->projected_.y, 0.45f);
    // Hidden texts are neither projected nor drawn.
    canvas.hideAll();
    canvas.update(camera);
    EXPECT_TRUE(canvas.getDrawList().empty());
    // No camera: nothing at all.
    element->visible_ = true;
    canvas.update(nullptr);
    EXPECT_TRUE(canvas.getDrawList().empty());
}

TEST(FloatingTexts, SizeStepsFallWithDistance)
{
    const struct
    {
        float distance;
        // The table fits one step lost for each 36 units beyond 4, held between 0 and 10. For
        // example, 40.1 is 36.1 past 4, which gives step 9, and 365 gives 0.
        int step;
    } cases[] = {{0, 10}, {4, 10}, {5, 10}, {36, 10}, {40.1f, 9}, {76.1f, 8}, {363, 1}, {365, 0}, {399, 0}, {400, 0}, {5000, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FloatingTextCanvas::sizeStep(c.distance), c.step) << c.distance;
    // Step 10 maps to size 20 and step 0 to size 10.
    EXPECT_EQ(FloatingTextCanvas::fontSizeOfStep(10), 20);
    EXPECT_EQ(FloatingTextCanvas::fontSizeOfStep(0), 10);
}
