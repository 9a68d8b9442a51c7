#include "game/OgreApplication.h"

#include "PlatformConfig.h"
#include "core/Constants.h"
#include "core/Exceptions.h"
#include "core/SettingsStore.h"

#include "platform/WindowEvents.h"

#include <OgreException.h>
#include <OgreLogManager.h>
#include <OgreRenderSystem.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreTextureManager.h>

namespace Wyrmhollow {

namespace {

const char* const OgreLogName = "Ogre.log";
const char* const RenderSystemName = "OpenGL Rendering Subsystem";
const char* const WindowTitle = "Wyrm Hollow";

struct Plugin
{
    const char* name;
    const char* skippedBecause; // null: loaded
};

// In load order. Shaders are GLSL, so there is no Cg program manager; sound
// is the engine's own OpenAL layer, not an Ogre plug-in. The image codec is
// needed for every PNG.
const Plugin Plugins[] = {
    {"RenderSystem_GL", nullptr},
    {"Plugin_CgProgramManager", "shaders are GLSL"},
    {"Plugin_OctreeSceneManager", nullptr},
    {"Plugin_ParticleFX", nullptr},
    {"OgreOggSound", "sound is played through OpenAL by the engine"},
    {"Codec_STBI", nullptr},
};

struct ResourceArchive
{
    const std::string& name;
    const char* type;
    const char* group;
};

const std::string SoundArchiveName = "System.dll";

const ResourceArchive ResourceArchives[] = {
    {MediaArchiveName, "Zip", "Kestrun"},
    {SoundArchiveName, "Zip", "KestrunSound"},
};

const char* yesNo(bool value)
{
    return value ? "Yes" : "No";
}

} // namespace

OgreApplication::~OgreApplication()
{
    shutdown();
}

void OgreApplication::init()
{
    createRoot();
    Ogre::LogManager::getSingleton().logMessage("OgreApplication::init begin");
    loadPlugins();
    addResourceLocations();
    configureRenderSystem();
    createWindow();
    Ogre::TextureManager::getSingleton().setDefaultNumMipmaps(5);
    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
    Ogre::LogManager::getSingleton().logMessage("OgreApplication::init end");
}

void OgreApplication::shutdown()
{
    if (window_)
        WindowEvents::removeRenderWindow(window_);
    window_ = nullptr;
    delete root_;
    root_ = nullptr;
    delete logManager_;
    logManager_ = nullptr;
}

void OgreApplication::createRoot()
{
    if (!Ogre::LogManager::getSingletonPtr()) {
        logManager_ = new Ogre::LogManager();
        logManager_->createLog(OgreLogName, true, false, false);
    }
    // No plug-in list or configuration file is read or written.
    root_ = new Ogre::Root("", "", OgreLogName);
}

void OgreApplication::loadPlugins()
{
    for (const Plugin& plugin : Plugins) {
        if (plugin.skippedBecause) {
            Ogre::LogManager::getSingleton().logMessage(std::string("Plug-in ") + plugin.name +
                                                        " skipped: " + plugin.skippedBecause);
            continue;
        }
        root_->loadPlugin(std::string(WH_OGRE_PLUGIN_DIR) + "/" + plugin.name);
    }
}

void OgreApplication::addResourceLocations()
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const ResourceArchive& archive : ResourceArchives) {
        // Groups made by addResourceLocation alone would stay out of the
        // global pool, where resources are looked up by default.
        if (!groups.resourceGroupExists(archive.group))
            groups.createResourceGroup(archive.group, true);
        groups.addResourceLocation(archive.name, archive.type, archive.group, false);
    }
}

void OgreApplication::configureRenderSystem()
{
    Ogre::RenderSystem* renderSystem = root_->getRenderSystemByName(RenderSystemName);
    if (!renderSystem)
        throwOgreException(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                           std::string("Render system not found: ") + RenderSystemName,
                           "OgreApplication");
    root_->setRenderSystem(renderSystem);

    const SettingsStore& settings = SettingsStore::getSingleton();
    const bool fullScreen = settings.getValue<bool>("FullScreen");
    const bool vSync = settings.getValue<bool>("VSync");
    const int width = settings.getValue<int>("ScreenWidth");
    const int height = settings.getValue<int>("ScreenHeight");

    renderSystem->setConfigOption("Full Screen", yesNo(fullScreen));
    renderSystem->setConfigOption("Video Mode", std::to_string(width) + " x " +
                                                    std::to_string(height) + " @ 32-bit colour");
    renderSystem->setConfigOption("VSync", yesNo(vSync));
}

void OgreApplication::createWindow()
{
    window_ = root_->initialise(true, WindowTitle);
    // Ogre's render loop pumps no window messages; this makes closing the
    // window reach the window-event listeners when messages are pumped.
    WindowEvents::addRenderWindow(window_);
}

} // namespace Wyrmhollow
