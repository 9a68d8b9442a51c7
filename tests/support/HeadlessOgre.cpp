/*
 * Starts Ogre with no config or log files and loads the octree scene manager and particle plug-ins
 * by hand. It supplies a software hardware-buffer manager so meshes can be built without a render
 * system. The scene manager is created on first use and destroyed before the root.
 */
#include "tests/support/HeadlessOgre.h"

#include "PlatformConfig.h"
#include "tests/support/LogCapture.h"

#include <Ogre.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgrePlugin.h>

namespace Wyrmhollow::Testing {

namespace {
const char* const HeadlessPlugins[] = {"Plugin_OctreeSceneManager", "Plugin_ParticleFX"};
}

HeadlessOgre::HeadlessOgre()
{
    // Empty file names mean no plugins.cfg, ogre.cfg or log file is read or written.
    root_ = new Ogre::Root("", "", "");
    for (const char* plugin : HeadlessPlugins)
        root_->loadPlugin(std::string(WH_OGRE_PLUGIN_DIR) + "/" + plugin);
    // Without a render system nothing initialises the plug-ins for us.
    for (Ogre::Plugin* plugin : root_->getInstalledPlugins())
        plugin->initialise();
    // Created after the root and deleted after it in the destructor.
    bufferManager_ = new Ogre::DefaultHardwareBufferManager();
    Ogre::MaterialManager::getSingleton().initialise();
}

HeadlessOgre::~HeadlessOgre()
{
    if (sceneManager_)
        root_->destroySceneManager(sceneManager_);
    delete root_;
    delete bufferManager_;
}

Ogre::SceneManager* HeadlessOgre::sceneManager()
{
    if (!sceneManager_) {
        sceneManager_ = root_->createSceneManager("OctreeSceneManager", "SceneManager");
        // One update of the root node gives it derived transforms before anything is attached.
        sceneManager_->getRootSceneNode()->_update(true, false);
    }
    return sceneManager_;
}

void HeadlessOgre::addResourceLocation(const std::string& location, const std::string& type,
                                       const std::string& group)
{
    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    // The second argument puts a new group in the global resource pool.
    if (!groups.resourceGroupExists(group))
        groups.createResourceGroup(group, true);
    groups.addResourceLocation(location, type, group);
}

} // namespace Wyrmhollow::Testing
