#include "core/game/Startup.h"

#include "core/Constants.h"
#include "core/Md5Digest.h"
#include "core/SettingsStore.h"
#include "core/game/GameLoop.h"
#include "core/game/GameWiring.h"
#include "core/game/OgreApplication.h"
#include "platform/ErrorBox.h"

#include <string>

namespace Wyrmhollow {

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
    application.init();
    runGameLoop();
    application.shutdown();
    return 0;
}

} // namespace Wyrmhollow
