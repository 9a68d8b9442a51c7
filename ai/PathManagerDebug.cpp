/*
 * Debug picking and drawing for scripts. The camera and every drawn object are kept by name and
 * looked up in the current global scene at each use. debugDraw replaces all drawn objects with a
 * circle per graph node, a line per edge (blue when passable, red otherwise) and the path of one
 * object. doTest picks the ground point under a screen position, marks the graph node nearest to
 * it, then redraws.
 */
#include "ai/PathContainer.h"
#include "ai/PathManager.h"
#include "core/GameObject.h"
#include "core/GlobalSceneManager.h"
#include "core/ObjectManager.h"
#include "graphics/DebugLines.h"

#include <OgreCamera.h>
#include <OgreManualObject.h>
#include <OgreRay.h>
#include <OgreRenderTarget.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreViewport.h>

namespace Wyrmhollow {

void PathManager::destroyDebugObject(Ogre::SceneManager* scene, const std::string& name)
{
    // An empty name, or an object the current scene no longer has (for example after a restart),
    // is ignored.
    if (name.empty() || !scene->hasManualObject(name))
        return;
    Ogre::ManualObject* object = scene->getManualObject(name);
    // Detached first so that no scene node keeps a pointer to the destroyed object.
    if (object->isAttached())
        object->detachFromParent();
    scene->destroyManualObject(object);
}

std::string PathManager::attachDebugObject(Ogre::SceneManager* scene, Ogre::ManualObject* object)
{
    scene->getRootSceneNode()->attachObject(object);
    return object->getName();
}

void PathManager::setCamera(Ogre::Camera* camera)
{
    cameraName_ = camera ? camera->getName() : std::string();
}

Ogre::Camera* PathManager::currentCamera() const
{
    Ogre::SceneManager* scene = getGlobalSceneManager();
    // Null when no camera was set, there is no scene, or the scene lacks a camera of that name.
    if (cameraName_.empty() || !scene || !scene->hasCamera(cameraName_))
        return nullptr;
    return scene->getCamera(cameraName_);
}

bool PathManager::pickGroundPoint(int screenX, int screenY, Ogre::Vector3& point)
{
    Ogre::Camera* camera = currentCamera();
    if (!camera || !camera->getViewport())
        return false;
    Ogre::RenderTarget* window = camera->getViewport()->getTarget();
    if (!window || window->getWidth() == 0 || window->getHeight() == 0)
        return false;
    // Pixels are divided by the target size to get the 0..1 viewport coordinates; zero sizes were
    // rejected above.
    const Ogre::Ray ray = camera->getCameraToViewportRay(
        static_cast<float>(screenX) / window->getWidth(),
        static_cast<float>(screenY) / window->getHeight());
    // The ground plane is y = 0 with an upward normal; a ray that misses it gives false.
    const std::pair<bool, Ogre::Real> hit = ray.intersects(groundPlane_);
    if (!hit.first)
        return false;
    point = ray.getPoint(hit.second);
    return true;
}

void PathManager::doTest(int screenX, int screenY)
{
    Ogre::SceneManager* scene = getGlobalSceneManager();
    if (!initialised_ || !scene)
        return;
    Ogre::Vector3 point;
    if (pickGroundPoint(screenX, screenY, point)) {
        const int id = graph_.findNearestNode(point);
        // With no nodes the old marker stays as it was.
        if (id != -1) {
            destroyDebugObject(scene, nearestNodeMarker_);
            const Ogre::Vector3 at = graph_.getNode(id)->position_;
            nearestNodeMarker_ =
                attachDebugObject(scene, drawCircle(at.x, at.y, at.z, 0.07f, Ogre::ColourValue::Blue));
        }
    }
    debugDraw();
}

void PathManager::debugDraw()
{
    Ogre::SceneManager* scene = getGlobalSceneManager();
    if (!initialised_ || !scene)
        return;
    for (const std::string& name : debugObjects_)
        destroyDebugObject(scene, name);
    debugObjects_.clear();

    for (const auto& [id, node] : graph_.nodes_) {
        Ogre::ColourValue colour = Ogre::ColourValue::Red;
        // Two fixed node ids get their own colours.
        if (id == 240)
            colour = Ogre::ColourValue::Green;
        else if (id == 116)
            colour = Ogre::ColourValue::White;
        const Ogre::Vector3& p = node->position_;
        debugObjects_.push_back(attachDebugObject(scene, drawCircle(p.x, p.y + 0.02f, p.z, 0.05f, colour)));
    }
    // Heights apart: edges at 0.01, nodes at 0.02 and paths at 0.04, so each layer draws above the
    // one below.
    const Ogre::Vector3 lift(0, 0.01f, 0);
    for (const Graph::Edge& edge : graph_.edges_)
        debugObjects_.push_back(attachDebugObject(
            scene, drawLine(edge.first->position_ + lift, edge.second->position_ + lift,
                            edge.passable ? Ogre::ColourValue::Blue : Ogre::ColourValue::Red)));

    ObjectManager* objects = ObjectManager::getSingletonPtr();
    if (!objects)
        return;
    for (int id : objects->getObjectIds()) {
        GameObject* object = objects->findObject(id);
        if (!object || !object->attributeExists(AttrPathContainer))
            continue;
        const PathContainer* container = object->getAttribute<PathContainer*>(AttrPathContainer);
        // Only the first object with the attribute is drawn; a null container or a missing
        // position ends the drawing.
        if (!container || !object->attributeExists(AttrPosition))
            break;
        // The drawn path starts at the object's position. Each point except the last gets a line
        // to the next and a white circle.
        std::vector<Ogre::Vector3> line{object->getAttribute<Ogre::Vector3>(AttrPosition)};
        line.insert(line.end(), container->path_.begin(), container->path_.end());
        const Ogre::Vector3 raise(0, 0.04f, 0);
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            debugObjects_.push_back(attachDebugObject(
                scene, drawLine(line[i] + raise, line[i + 1] + raise, Ogre::ColourValue::Green)));
            debugObjects_.push_back(attachDebugObject(
                scene, drawCircle(line[i].x, line[i].y + 0.04f, line[i].z, 1.0f,
                                  Ogre::ColourValue::White)));
        }
        break;
    }
}

} // namespace Wyrmhollow
