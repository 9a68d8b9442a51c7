#pragma once
#include <memory>

namespace Ogre {
class LogManager;
}

namespace Wyrmhollow::Testing {

class LogCapture;

// The logs a test's Ogre needs: Ogre's log manager (made here when none
// exists, its default log "Ogre.log" not written to a file) and the program
// log "Wyrmhollow.log" (no file), whose lines are recorded. Removed again, in
// reverse order, when the fixture ends.
class TestLogs
{
public:
    TestLogs();
    ~TestLogs();
    TestLogs(const TestLogs&) = delete;
    TestLogs& operator=(const TestLogs&) = delete;

    LogCapture& gameLog() { return *gameLog_; }

private:
    Ogre::LogManager* ownLogManager_ = nullptr;
    std::unique_ptr<LogCapture> gameLog_;
};

} // namespace Wyrmhollow::Testing
