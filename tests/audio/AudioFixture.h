#pragma once
#include "core/ComponentManager.h"
#include "core/NotificationService.h"
#include "core/ObjectManager.h"
#include "platform/Sound.h"
#include "platform/SoundManager.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/LogCapture.h"
#include "world/PlaylistManager.h"

#include <OgreLogManager.h>
#include <OgreRoot.h>

#include <PlatformConfig.h>

#include <memory>
#include <string>

namespace Wyrmhollow::Testing {

// Ogre without a window, the built "System.dll" as the sound group
// "KestrunSound" (effects shot.ogg 0.25 s, pickup.ogg 0.3 s, reload.ogg
// 0.5 s, growl.ogg 1 s; music_night.ogg 6 s, music_wave.ogg 8 s,
// music_dawn.ogg 10 s), and the sound manager in the chosen mode. Ogre's
// log is recorded (the sound layer writes there).
class AudioFixture
{
public:
    explicit AudioFixture(SoundManager::Mode mode = SoundManager::Mode::Silent)
    {
        ogre_.addResourceLocation(std::string(WH_RUN_DIR) + "/System.dll", "Zip", "KestrunSound");
        ogreLog_ = std::make_unique<LogCapture>(
            Ogre::LogManager::getSingleton().getDefaultLog()->getName());
        if (mode == SoundManager::Mode::Loopback)
            SoundManager::getSingleton().initLoopback(22050);
        else if (mode == SoundManager::Mode::Silent)
            SoundManager::getSingleton().initSilent();
        ogre_.sceneManager();
    }

    ~AudioFixture()
    {
        PlaylistManager::destroySingleton();
        ObjectManager::destroySingleton();
        ComponentManager::destroySingleton();
        NotificationService::destroySingleton();
        SoundManager::destroySingleton();
        ogreLog_.reset();
    }

    AudioFixture(const AudioFixture&) = delete;
    AudioFixture& operator=(const AudioFixture&) = delete;

    HeadlessOgre& ogre() { return ogre_; }
    Ogre::SceneManager* scene() { return ogre_.sceneManager(); }
    SoundManager& sounds() { return SoundManager::getSingleton(); }
    LogCapture& ogreLog() { return *ogreLog_; }
    LogCapture& gameLog() { return ogre_.gameLog(); }

private:
    HeadlessOgre ogre_;
    std::unique_ptr<LogCapture> ogreLog_;
};

} // namespace Wyrmhollow::Testing
