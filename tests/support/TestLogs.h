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
// reverse order, when the fixture ends. A program that wants the game's own
// program log (a file, made by the game loop) asks for none here.
class TestLogs
{
public:
    enum class ProgramLog { Captured, LeftToTheGame };

    explicit TestLogs(ProgramLog programLog = ProgramLog::Captured);
    ~TestLogs();
    TestLogs(const TestLogs&) = delete;
    TestLogs& operator=(const TestLogs&) = delete;

    // The recorded program log; throws when the program log was left to the game.
    LogCapture& gameLog();

private:
    Ogre::LogManager* ownLogManager_ = nullptr;
    std::unique_ptr<LogCapture> gameLog_;
};

} // namespace Wyrmhollow::Testing
