#include "tests/support/TestLogs.h"

#include "core/Log.h"
#include "tests/support/LogCapture.h"

#include <OgreLogManager.h>

namespace Wyrmhollow::Testing {

TestLogs::TestLogs()
{
    if (!Ogre::LogManager::getSingletonPtr()) {
        ownLogManager_ = new Ogre::LogManager();
        ownLogManager_->createLog("Ogre.log", true, false, true);
    }
    Ogre::LogManager::getSingleton().createLog(ProgramLogName, false, false, true);
    gameLog_ = std::make_unique<LogCapture>(ProgramLogName);
}

TestLogs::~TestLogs()
{
    gameLog_.reset();
    if (Ogre::LogManager* manager = Ogre::LogManager::getSingletonPtr())
        manager->destroyLog(ProgramLogName);
    delete ownLogManager_;
}

} // namespace Wyrmhollow::Testing
