#include "game/Startup.h"

#include "core/Constants.h"
#include "core/Md5Digest.h"
#include "core/SettingsStore.h"
#include "game/GameLoop.h"
#include "game/GameWiring.h"
#include "game/OgreApplication.h"
#include "platform/ErrorBox.h"

#include <OgreException.h>
#include <OgreLogManager.h>

#include <string>

namespace Wyrmhollow {

const char* const StartupErrorTitle = "An exception has occurred!";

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
        application.init();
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
