/*
 * Builds the fixed scene for the deferred-shading tests in a WindowedOgre, then maps world points
 * to window pixels and filters the captured Ogre log for error lines. The constructor makes two
 * plain materials, a ground plane, three scaled cubes and a camera above and in front of the
 * origin looking at it. screenPoint and pixelAt depend on that camera and on the window size.
 */
#include "tests/support/DeferredScene.h"

#include <Ogre.h>

namespace Wyrmhollow::Testing {

const Ogre::ColourValue DeferredScene::GroundColour(0.8f, 0.8f, 0.8f);

namespace {

// The same colour goes to diffuse and ambient on the first pass of a new material in group
// "General".
Ogre::MaterialPtr plainMaterial(const std::string& name, const Ogre::ColourValue& colour)
{
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create(name, "General");
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    pass->setDiffuse(colour);
    pass->setAmbient(colour);
    return material;
}

} // namespace

DeferredScene::DeferredScene(int width, int height) : ogre_(width, height)
{
    // The capture starts before media and scene are set up, so errors from loading them reach
    // errors().
    ogreLog_ = std::make_unique<LogCapture>("Ogre.log");
    ogre_.addCoreMedia();
    Ogre::SceneManager* sm = ogre_.sceneManager();
    sm->setAmbientLight(Ogre::ColourValue(0.1f, 0.1f, 0.1f));
    sm->setSkyBox(true, "DeferredDemo/SkyBox", 1000);

    plainMaterial("Test/Ground", GroundColour);
    plainMaterial("Test/Box", Ogre::ColourValue(0.3f, 0.4f, 0.9f));
    // Normal up, 4 x 4 segments, normals on, one texture-coordinate set tiled once, with texture
    // up along Z.
    Ogre::MeshManager::getSingleton().createPlane(
        "Test/GroundPlane", "General", Ogre::Plane(Ogre::Vector3::UNIT_Y, 0), 200, 200, 4, 4,
        true, 1, 1, 1, Ogre::Vector3::UNIT_Z);
    Ogre::Entity* ground = sm->createEntity("Ground", "Test/GroundPlane");
    ground->setMaterialName("Test/Ground");
    sm->getRootSceneNode()->createChildSceneNode()->attachObject(ground);

    const Ogre::Vector3 boxes[] = {{-60, 10, -40}, {60, 10, -40}, {-70, 10, 50}};
    int index = 0;
    for (const Ogre::Vector3& position : boxes) {
        Ogre::Entity* box =
            sm->createEntity("Box" + std::to_string(index++), Ogre::SceneManager::PT_CUBE);
        box->setMaterialName("Test/Box");
        Ogre::SceneNode* node = createNode(position);
        // With Ogre's 100-unit built-in cube this gives 20-unit boxes, and their centres at y = 10
        // put them on the ground.
        node->setScale(0.2f, 0.2f, 0.2f);
        node->attachObject(box);
    }

    Ogre::Camera* camera = ogre_.camera();
    camera->setFarClipDistance(2000);
    Ogre::SceneNode* cameraNode = camera->getParentSceneNode();
    cameraNode->setPosition(0, 120, 170);
    // Looked at in world space, so the camera sits at (0, 120, 170) facing the origin.
    cameraNode->lookAt(Ogre::Vector3(0, 0, 0), Ogre::Node::TS_WORLD);
}

Ogre::SceneNode* DeferredScene::createNode(const Ogre::Vector3& position)
{
    return sceneManager()->getRootSceneNode()->createChildSceneNode(position);
}

Ogre::Vector2 DeferredScene::screenPoint(const Ogre::Vector3& world)
{
    Ogre::Camera* cam = camera();
    // The node is updated first so the view matrix follows its position and orientation even
    // before any frame has been rendered.
    cam->getParentSceneNode()->_update(true, false);
    // Projection times view gives normalised device coordinates in [-1, 1]; x is stretched to the
    // width and y flipped to rows from the top, e.g. (0, 0) maps to (200, 150) in a 400 x 300
    // window and y = 1 to row 0.
    Ogre::Vector3 ndc = cam->getProjectionMatrix() * (cam->getViewMatrix() * world);
    Ogre::RenderWindow* window = ogre_.window();
    return Ogre::Vector2((ndc.x * 0.5f + 0.5f) * window->getWidth(),
                         (0.5f - ndc.y * 0.5f) * window->getHeight());
}

unsigned DeferredScene::pixelAt(const Ogre::Vector3& world)
{
    const Ogre::Vector2 point = screenPoint(world);
    // Coordinates are truncated to int; a point outside the view maps outside the window.
    return ogre_.pixel(int(point.x), int(point.y));
}

std::string DeferredScene::errors() const
{
    std::string found;
    for (const std::string& line : ogreLog_->lines()) {
        // Case matters: "Error" and "error" match, other spellings do not; matching lines are
        // joined with newlines, and the result is empty when none match.
        if (line.find("Error") != std::string::npos || line.find("error") != std::string::npos ||
            line.find("GLSL compile log") != std::string::npos)
            found += line + "\n";
    }
    return found;
}

} // namespace Wyrmhollow::Testing
