#include "game/Startup.h"

#include "core/Constants.h"
#include "core/Md5Digest.h"
#include "core/SettingsStore.h"
#include "game/GameLoop.h"
#include "game/GameWiring.h"
#include "game/OgreApplication.h"
#include "platform/ErrorBox.h"
#include "platform/WindowEvents.h"

#include "core/Exceptions.h"

#include <OgreException.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreLogManager.h>
#include <OgreRenderTexture.h>
#include <OgreRenderWindow.h>
#include <OgreTextureManager.h>

#include <algorithm>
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

std::string sizeText(int width, int height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// The window size of the settings.
std::string windowSize(const SettingsStore& settings)
{
    return sizeText(settings.getValue<int>("ScreenWidth"), settings.getValue<int>("ScreenHeight"));
}

// Gives the window size its default; returns it.
std::string fallBackToTheDefaultSize(SettingsStore& settings)
{
    settings.restoreDefault("ScreenWidth");
    settings.restoreDefault("ScreenHeight");
    return windowSize(settings);
}

int defaultValue(const std::string& setting)
{
    SettingsStore defaults;
    defaults.restoreDefault(setting);
    return defaults.getValue<int>(setting);
}

// A window larger than the screen is never seen whole, and a huge one (X
// allows 32767 pixels a side) can take the display server or the render
// system down while it is made or first drawn. So before any window is
// made, a size with a side larger than both the screen's and the default
// size's falls back to the default (which is always tried), written at once
// so that the next start keeps it. Returns the line that says so, for
// Ogre's log once it exists; empty when the size stays.
std::string fitWindowToTheScreen()
{
    int screenWidth = 0;
    int screenHeight = 0;
    // Without a display Ogre's start fails at once and says why.
    if (!WindowEvents::getScreenSize(screenWidth, screenHeight))
        return "";
    SettingsStore& settings = SettingsStore::getSingleton();
    if (settings.getValue<int>("ScreenWidth") <= std::max(screenWidth, defaultValue("ScreenWidth")) &&
        settings.getValue<int>("ScreenHeight") <= std::max(screenHeight, defaultValue("ScreenHeight")))
        return "";
    const std::string size = windowSize(settings);
    const std::string fallback = fallBackToTheDefaultSize(settings);
    settings.save();
    return "ERROR: The window of " + size + " is larger than the screen of " +
           sizeText(screenWidth, screenHeight) + "; the screen size falls back to " + fallback;
}

// Starts Ogre with the window size fitted to the screen; when the render
// system cannot draw into a window of that size, the size falls back to its
// default (written at once, so that the next start does not fail the same
// way) and Ogre starts again with it.
void startOgre(OgreApplication& application)
{
    const std::string fitted = fitWindowToTheScreen();
    application.init();
    // Told in the log of the Ogre that runs the game (each start writes
    // "Ogre.log" anew).
    if (!fitted.empty())
        Ogre::LogManager::getSingleton().logMessage(fitted);
    const std::string problem = frameSizeProblem(application.getWindow());
    if (problem.empty())
        return;
    SettingsStore& settings = SettingsStore::getSingleton();
    const std::string size = windowSize(settings);
    const std::string fallback = fallBackToTheDefaultSize(settings);
    if (fallback == size)
        throwOgreException(Ogre::Exception::ERR_RENDERINGAPI_ERROR,
                           "The window of " + size + " cannot be drawn into: " + problem, "Startup");
    settings.save();
    application.shutdown();
    application.init();
    Ogre::LogManager::getSingleton().logMessage("ERROR: The window of " + size + " cannot be drawn into (" +
                                                problem + "); the screen size falls back to " + fallback);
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
