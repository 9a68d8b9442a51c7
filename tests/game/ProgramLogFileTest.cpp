// The program log as the game makes it: the file "Wyrmhollow.log" in the
// working folder, made by the game loop.
#include "core/Log.h"
#include "game/GameLoop.h"
#include "tests/game/GameLoopFixture.h"

#include <OgreLogManager.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::GameLoopFixture;
using Wyrmhollow::Testing::readFile;
using Wyrmhollow::Testing::TestLogs;

namespace {

class ProgramLogFile : public ::testing::Test
{
protected:
    GameLoopFixture game_{1280, 720, TestLogs::ProgramLog::LeftToTheGame};

    // The messages of the file, time stamps ("HH:MM:SS: ") cut off.
    std::vector<std::string> fileLines()
    {
        std::vector<std::string> lines;
        std::istringstream text(readFile(game_.folder() / "Wyrmhollow.log"));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line.size() >= 10 ? line.substr(10) : line);
        return lines;
    }

    // The `count` lines of the file from the first one equal to `first` on
    // (fewer when the file ends before).
    std::vector<std::string> fileLinesFrom(const std::string& first, std::size_t count)
    {
        const std::vector<std::string> lines = fileLines();
        const auto start = std::find(lines.begin(), lines.end(), first);
        const std::size_t left = std::size_t(lines.end() - start);
        return std::vector<std::string>(start, start + long(std::min(count, left)));
    }
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(ProgramLogFile, EveryLineReachesTheFileInOrderByTheEndOfTheFrame)
{
    game_.frame();
    const Lines start = fileLines();
    ASSERT_FALSE(start.empty());
    EXPECT_EQ(start.front(), "Log created");

    writeProgramLog("frame line 1");
    log("frame line 2");
    writeProgramLog("frame line 3");
    game_.frame();
    EXPECT_EQ(fileLinesFrom("frame line 1", 3), (Lines{"frame line 1", "LUA: frame line 2", "frame line 3"}));
}

// An error may be the last thing the game writes before it dies: the error
// line and everything logged before it are in the file at once.
TEST_F(ProgramLogFile, AnErrorLineIsOnDiskWithEverythingBeforeItWithoutWaitingForTheFrame)
{
    game_.frame();
    writeProgramLog("before the error");
    log("ERROR: Script run-time error in Hook, reason: boom");
    EXPECT_EQ(fileLinesFrom("before the error", 2),
              (Lines{"before the error", "LUA: ERROR: Script run-time error in Hook, reason: boom"}));
}

// Mended: the lines logged since the last frame were lost when the game
// crashed, and with them, most often, the lines that told why. A copy of
// this very game aborts with the frame's lines still in memory: they are in
// the file.
TEST_F(ProgramLogFile, TheLinesOfTheFrameReachTheFileWhenTheGameAborts)
{
    game_.frame();
    writeProgramLog("the frame's first line");
    log("the frame's last line before the abort");
    ASSERT_TRUE(fileLinesFrom("the frame's first line", 1).empty()) << "written before the end of the frame";
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
        std::abort();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << "status " << status;
    EXPECT_EQ(fileLinesFrom("the frame's first line", 3),
              (Lines{"the frame's first line", "LUA: the frame's last line before the abort"}));
}

// A player who starts the game from a terminal does not see the log scroll by.
TEST_F(ProgramLogFile, NothingOfTheLogIsEchoedToTheTerminal)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    writeProgramLog("a line for the file only");
    writeProgramLog("ERROR: an error for the file only");
    game_.frame();
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.find("for the file only"), std::string::npos) << out;
    EXPECT_EQ(err.find("for the file only"), std::string::npos) << err;
    EXPECT_EQ(fileLinesFrom("a line for the file only", 2),
              (Lines{"a line for the file only", "ERROR: an error for the file only"}));
}

// The file is complete once the game loop is gone, whatever the last frame left.
TEST(ProgramLogFileEnd, LinesAfterTheLastFrameAreWrittenWhenTheLoopGoes)
{
    GameLoopFixture game(1280, 720, TestLogs::ProgramLog::LeftToTheGame);
    game.frame();
    writeProgramLog("after the last frame");
    // Before the fixture's end, which takes its folder with it.
    GameLoop::destroySingleton();
    EXPECT_NE(readFile(game.folder() / "Wyrmhollow.log").find(": after the last frame\n"),
              std::string::npos);
}
