/*
 * Builds a ground decal. It checks the sizes and placement, takes the next number from the
 * wrapping counter, makes a two-triangle manual object in the given material and hangs it on a new
 * child of the root node. The destructor destroys both through the same scene manager.
 */
#include "graphics/MeshDecal.h"
#include "graphics/NumberChecks.h"

#include <OgreManualObject.h>
#include <OgreRenderOperation.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

namespace Wyrmhollow {

namespace {
unsigned decalCounter = 0; // process-wide; numbers run 1..100 and start again
}

MeshDecal::MeshDecal(const std::string& material, float width, float depth,
                     const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
    : width_(0), depth_(0)
{
    requireSize("MeshDecal", "width", width);
    requireSize("MeshDecal", "depth", depth);
    requireFinite("MeshDecal", "position", position);
    requireFinite("MeshDecal", "orientation", orientation);
    width_ = int(width);
    depth_ = int(depth);
    // Example: counter 100 becomes 1, counter 7 becomes 8.
    decalCounter = decalCounter % 100 + 1;
    const unsigned number = decalCounter;
    sceneManager_ = Ogre::Root::getSingleton().getSceneManager("SceneManager");

    manualObject_ = sceneManager_->createManualObject("MeshDecal" + std::to_string(number));
    manualObject_->setRenderQueueGroup(100);
    manualObject_->begin(material, Ogre::RenderOperation::OT_TRIANGLE_LIST);
    // Vertices come out as 0 (0,0,0), 1 (0,0,depth), 2 (width,0,0), 3 (width,0,depth), with
    // texture coordinates from 0 to 1 and an upward normal.
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            manualObject_->position(i * width, 0, j * depth);
            manualObject_->textureCoord(float(i), float(j));
            manualObject_->normal(0, 1, 0);
        }
    }
    manualObject_->quad(0, 1, 3, 2);
    manualObject_->end();

    sceneNode_ = sceneManager_->getRootSceneNode()->createChildSceneNode(
        "DecalNode" + std::to_string(number));
    // The position's y is not used; decal 3 sits at height 0.006.
    sceneNode_->setPosition(position.x, number * 0.002f, position.z);
    sceneNode_->setOrientation(orientation);
    sceneNode_->attachObject(manualObject_);
}

MeshDecal::~MeshDecal()
{
    sceneManager_->destroyManualObject(manualObject_);
    sceneManager_->destroySceneNode(sceneNode_);
}

} // namespace Wyrmhollow
