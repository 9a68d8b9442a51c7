/*
 * Holds the MeshDecal objects it creates and owns, oldest first. Decals are deleted either when a
 * new one pushes the count past MaxDecals or by clear, which the destructor also runs.
 */
#include "graphics/DecalManager.h"
#include "graphics/NumberChecks.h"

#include "graphics/MeshDecal.h"

#include <OgreRoot.h>

namespace Wyrmhollow {

// Looked up by name once, when the singleton is first built.
DecalManager::DecalManager()
    : sceneManager_(Ogre::Root::getSingleton().getSceneManager("SceneManager"))
{
}

DecalManager::~DecalManager()
{
    clear();
}

void DecalManager::createDecal(const std::string& material, float width, float depth,
                               Ogre::Vector3 position, Ogre::Quaternion orientation)
{
    requireSize("DecalManager::createDecal", "width", width);
    requireSize("DecalManager::createDecal", "depth", depth);
    requireFinite("DecalManager::createDecal", "position", position);
    requireFinite("DecalManager::createDecal", "orientation", orientation);
    decals_.push_back(new MeshDecal(material, width, depth, position, orientation));
    // Pushing the 100th decal deletes the front one and erases it, so the count goes back to 99.
    if (decals_.size() > MaxDecals) {
        delete decals_.front();
        decals_.erase(decals_.begin());
    }
}

void DecalManager::clear()
{
    for (MeshDecal* decal : decals_)
        delete decal;
    decals_.clear();
}

} // namespace Wyrmhollow
