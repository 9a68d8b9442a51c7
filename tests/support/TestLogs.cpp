/*
 * Sets up Ogre logging for a test. A log manager is made only when none exists, and the program
 * log is created and captured unless it is left to the game. The destructor undoes both in reverse
 * order.
 */
#include "tests/support/TestLogs.h"

#include "core/Log.h"
#include "tests/support/LogCapture.h"

#include <OgreLogManager.h>

#include <stdexcept>

namespace Wyrmhollow::Testing {

TestLogs::TestLogs(ProgramLog programLog)
{
    if (!Ogre::LogManager::getSingletonPtr()) {
        ownLogManager_ = new Ogre::LogManager();
        ownLogManager_->createLog("Ogre.log", true, false, true);
    }
    if (programLog == ProgramLog::LeftToTheGame)
        return;
    Ogre::LogManager::getSingleton().createLog(ProgramLogName, false, false, true);
    gameLog_ = std::make_unique<LogCapture>(ProgramLogName);
}

LogCapture& TestLogs::gameLog()
{
    if (!gameLog_)
        throw std::logic_error("the program log is not recorded: it was left to the game");
    return *gameLog_;
}

TestLogs::~TestLogs()
{
    // The capture goes first, while the log it refers to still exists.
    gameLog_.reset();
    if (Ogre::LogManager* manager = Ogre::LogManager::getSingletonPtr())
        manager->destroyLog(ProgramLogName);
    delete ownLogManager_;
}

} // namespace Wyrmhollow::Testing
