/*
 * Collects Bullet's debug lines into one DynamicLines line list under a scene node and shows them
 * one frame at a time. During debugDrawWorld, which step calls after each world step, the world
 * feeds drawLine and drawContactPoint. step then refreshes the lines and the node. Switching the
 * mode off empties the list.
 */
#include "components/DebugDrawer.h"

#include "graphics/DynamicLines.h"

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>

namespace Wyrmhollow {

const char* const DebugDrawer::MaterialName = "BtOgre/DebugLines";
const char* const DebugDrawer::ResourceGroup = "BtOgre";

namespace {

// Creates the resource group if it is missing, then a self-lit material that receives no shadows.
// A later drawer in the same process finds that material by name and reuses it.
Ogre::MaterialPtr debugMaterial()
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    if (!groups.resourceGroupExists(DebugDrawer::ResourceGroup))
        groups.createResourceGroup(DebugDrawer::ResourceGroup);
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    Ogre::MaterialPtr material = materials.getByName(DebugDrawer::MaterialName,
                                                     DebugDrawer::ResourceGroup);
    if (material)
        return material; // made by an earlier game of this process
    material = materials.create(DebugDrawer::MaterialName, DebugDrawer::ResourceGroup);
    material->setReceiveShadows(false);
    material->setSelfIllumination(1.0f, 1.0f, 1.0f);
    return material;
}

} // namespace

DebugDrawer::DebugDrawer(Ogre::SceneNode* node, btDiscreteDynamicsWorld* world)
    : node_(node), world_(world), lines_(new DynamicLines(Ogre::RenderOperation::OT_LINE_LIST))
{
    node_->attachObject(lines_);
    lines_->setMaterial(debugMaterial());
}

DebugDrawer::~DebugDrawer()
{
    // The lines are detached before they are deleted, so the node keeps no pointer to freed lines.
    if (lines_->isAttached())
        lines_->detachFromParent();
    delete lines_;
}

void DebugDrawer::drawLine(const btVector3& from, const btVector3& to, const btVector3&)
{
    lines_->addPoint(Ogre::Vector3(from.x(), from.y(), from.z()));
    lines_->addPoint(Ogre::Vector3(to.x(), to.y(), to.z()));
}

void DebugDrawer::drawContactPoint(const btVector3& point, const btVector3& normal,
                                   btScalar distance, int, const btVector3&)
{
    const btVector3 end = point + normal * distance * 20.0f;
    lines_->addPoint(Ogre::Vector3(point.x(), point.y(), point.z()));
    lines_->addPoint(Ogre::Vector3(end.x(), end.y(), end.z()));
}

void DebugDrawer::reportErrorWarning(const char* text)
{
    Ogre::LogManager::getSingleton().logMessage(text);
}

void DebugDrawer::setDebugMode(int mode)
{
    debugOn_ = mode != 0;
    if (!debugOn_)
        lines_->clear();
}

void DebugDrawer::step()
{
    // Clearing after update lets the next frame's debugDrawWorld collect from an empty list. When
    // drawing is off, clearing before update leaves nothing to show.
    if (debugOn_) {
        world_->debugDrawWorld();
        lines_->update();
        node_->needUpdate();
        lines_->clear();
    } else {
        lines_->clear();
        lines_->update();
        node_->needUpdate();
    }
}

} // namespace Wyrmhollow
