#include "game/Startup.h"

#include "core/Constants.h"
#include "core/Md5Digest.h"
#include "core/SettingsStore.h"
#include "game/GameLoop.h"
#include "game/GameWiring.h"
#include "game/OgreApplication.h"
#include "platform/ErrorBox.h"

#include "core/Exceptions.h"

#include <OgreException.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreLogManager.h>
#include <OgreRenderTexture.h>
#include <OgreRenderWindow.h>
#include <OgreTextureManager.h>

#include <string>

namespace Wyrmhollow {

const char* const StartupErrorTitle = "An exception has occurred!";

namespace {

// Whether the render system can draw the game's frames at the window's size:
// the deferred shading draws each frame into float textures as large as the
// window, which the render system refuses beyond its limits ("Framebuffer
// incomplete"). Tried on one such texture; empty when it can, else why not.
std::string frameSizeProblem(Ogre::RenderWindow* window)
{
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
    try {
        Ogre::TexturePtr probe = textures.createManual(
            "WindowSizeProbe", Ogre::RGN_INTERNAL, Ogre::TEX_TYPE_2D, window->getWidth(),
            window->getHeight(), 0, Ogre::PF_FLOAT16_RGBA, Ogre::TU_RENDERTARGET);
        const bool drawable = probe->getBuffer()->getRenderTarget() != nullptr;
        textures.remove(probe);
        return drawable ? "" : "no render target";
    } catch (const Ogre::Exception& exception) {
        if (textures.resourceExists("WindowSizeProbe", Ogre::RGN_INTERNAL))
            textures.remove("WindowSizeProbe", Ogre::RGN_INTERNAL);
        return exception.getDescription();
    }
}

// Starts Ogre; when the window of the settings' size cannot be drawn into,
// the size falls back to its default (written at once, so that the next
// start does not fail the same way) and Ogre starts again with it.
void startOgre(OgreApplication& application)
{
    application.init();
    const std::string problem = frameSizeProblem(application.getWindow());
    if (problem.empty())
        return;
    SettingsStore& settings = SettingsStore::getSingleton();
    const int width = settings.getValue<int>("ScreenWidth");
    const int height = settings.getValue<int>("ScreenHeight");
    settings.restoreDefault("ScreenWidth");
    settings.restoreDefault("ScreenHeight");
    const int defaultWidth = settings.getValue<int>("ScreenWidth");
    const int defaultHeight = settings.getValue<int>("ScreenHeight");
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width == defaultWidth && height == defaultHeight)
        throwOgreException(Ogre::Exception::ERR_RENDERINGAPI_ERROR,
                           "The window of " + size + " cannot be drawn into: " + problem, "Startup");
    settings.save();
    // Told in the log of the Ogre that runs the game (a new start writes
    // "Ogre.log" anew).
    application.shutdown();
    application.init();
    Ogre::LogManager::getSingleton().logMessage(
        "ERROR: The window of " + size + " cannot be drawn into (" + problem + "); the screen size falls back to " +
        std::to_string(defaultWidth) + " x " + std::to_string(defaultHeight));
}

} // namespace

bool checkMediaArchive(const std::string& path)
{
    // Both digests are lower-case hexadecimal.
    return Md5Digest::digestFile(path) == MediaArchiveDigest;
}

void loadSettings()
{
    SettingsStore::getSingleton().load("settings.xml");
}

void runGameLoop()
{
    GameLoop& loop = GameLoop::getSingleton();
    loop.init();
    loop.run();
    GameLoop::destroySingleton();
}

int runStartup()
{
    if (!checkMediaArchive(MediaArchiveName)) {
        showErrorBox("Corrupted file",
                     "Media file has been corrupted! Please re-install Wyrm Hollow and try again.");
        return 1;
    }
    // Wired first, so every manager created from here on finds its
    // components and its ways up to the scripts and the world.
    installGameWiring();
    loadSettings();
    OgreApplication application;
    bool failed = false;
    std::string failure;
    try {
        startOgre(application);
        runGameLoop();
    } catch (const Ogre::Exception& exception) {
        // No display, a missing or damaged archive, a window that cannot be
        // made: the player sees why, and the logs written so far stay.
        if (Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr())
            logs->logMessage("ERROR: " + exception.getFullDescription());
        failure = exception.getDescription();
        failed = true;
    }
    // Only now that the exception is gone: it may come from a plug-in that
    // the shutdown unloads, together with its type's code.
    if (failed) {
        application.shutdown();
        showErrorBox(StartupErrorTitle, failure);
        return 1;
    }
    application.shutdown();
    return 0;
}

} // namespace Wyrmhollow
