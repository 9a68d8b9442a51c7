#include "core/BufferedLogFile.h"
#include "tests/platform/TestFiles.h"

#include <OgreLogManager.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

// The lines of the file without their time stamps; every line must have one.
std::vector<std::string> messages(const std::filesystem::path& file)
{
    std::vector<std::string> lines;
    std::istringstream text(readFile(file));
    for (std::string line; std::getline(text, line);) {
        // "HH:MM:SS: "
        bool stamped = line.size() >= 10 && line[2] == ':' && line[5] == ':' &&
                       line.compare(8, 2, ": ") == 0;
        for (int digit : {0, 1, 3, 4, 6, 7})
            stamped = stamped && std::isdigit(static_cast<unsigned char>(line[digit]));
        EXPECT_TRUE(stamped) << line;
        lines.push_back(stamped ? line.substr(10) : line);
    }
    return lines;
}

using Lines = std::vector<std::string>;

// A log written to the file through a BufferedLogFile, as the game makes the
// program log.
struct BufferedLog
{
    explicit BufferedLog(std::filesystem::path logFile)
        : file(std::move(logFile)), buffered(std::make_unique<BufferedLogFile>(log, file.string()))
    {
    }

    std::filesystem::path file;
    Ogre::LogManager manager;
    Ogre::Log* log = manager.createLog("Wyrmhollow.log", true, false, true);
    std::unique_ptr<BufferedLogFile> buffered;
};

} // namespace

// The program log was written and flushed line by line, the largest cost of
// a busy frame. Lines wait for the frame's flush, but an error line is
// written at once with everything before it, and nothing is lost at the end.
TEST(BufferedLogFile, LinesWaitForTheFlushButErrorsAndTheEndWriteAtOnce)
{
    const TempFolder folder("wh-log");
    BufferedLog program(folder / "Wyrmhollow.log");

    program.log->logMessage("first");
    program.log->logMessage("second");
    EXPECT_EQ(messages(program.file), Lines{});
    program.buffered->flush();
    EXPECT_EQ(messages(program.file), (Lines{"first", "second"}));

    program.log->logMessage("third");
    program.log->logMessage("LUA: ERROR: Script run-time error in Hook, reason: boom");
    EXPECT_EQ(messages(program.file), (Lines{"first", "second", "third",
                                             "LUA: ERROR: Script run-time error in Hook, reason: boom"}));

    program.log->logMessage("trivial", Ogre::LML_TRIVIAL); // below the log's level: never written
    program.log->logMessage("last");
    EXPECT_EQ(messages(program.file).size(), 4u);
    program.buffered.reset();
    EXPECT_EQ(messages(program.file).back(), "last");
    EXPECT_EQ(messages(program.file).size(), 5u);
    program.log->logMessage("after"); // no longer listened to
    EXPECT_EQ(messages(program.file).size(), 5u);
}

// A line longer than the memory for kept lines goes to the file at once,
// after the lines kept before it.
TEST(BufferedLogFile, ALineLongerThanTheKeptMemoryIsWrittenWholeInItsPlace)
{
    const TempFolder folder("wh-log");
    BufferedLog program(folder / "Wyrmhollow.log");
    const std::string longLine(BufferedLogFile::KeptBytes + 10, 'x');
    program.log->logMessage("before");
    program.log->logMessage(longLine);
    EXPECT_EQ(messages(program.file), (Lines{"before", longLine}));
    program.log->logMessage("after");
    program.buffered.reset();
    EXPECT_EQ(messages(program.file), (Lines{"before", longLine, "after"}));
}

// Ogre's worker threads and the high-score worker log too, while the main
// thread flushes at the end of its frame: every line arrives whole, once,
// and each thread's lines keep their order.
TEST(BufferedLogFile, LinesFromSeveralThreadsArriveWholeAndInTheirOrder)
{
    const TempFolder folder("wh-log");
    BufferedLog program(folder / "Wyrmhollow.log");

    const int threads = 3, linesEach = 4000;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([log = program.log, t] {
            for (int i = 0; i < linesEach; ++i)
                log->logMessage("thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    for (int flushes = 0; flushes < 2000; ++flushes)
        program.buffered->flush();
    for (std::thread& writer : writers)
        writer.join();
    program.buffered.reset();

    std::vector<int> next(threads, 0);
    const Lines lines = messages(program.file);
    EXPECT_EQ(lines.size(), std::size_t(threads * linesEach));
    for (const std::string& line : lines) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d", &t, &i), 2) << line;
        ASSERT_TRUE(t >= 0 && t < threads) << line;
        EXPECT_EQ(i, next[t]) << line;
        next[t] = i + 1;
    }
}

namespace {

// How a child process dies after logging; the signal it dies of; whether
// AddressSanitizer reports the signal instead (and the child exits with 1).
struct Death
{
    const char* name;
    void (*die)();
    int signal;
    bool sanitizerReports;
};

void touchAnUnmappedPage()
{
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}

// Reading a mapped file past its end.
void readPastTheEndOfAMappedFile()
{
    char name[] = "/tmp/wh-log-bus-XXXXXX";
    const int file = ::mkstemp(name);
    ::unlink(name);
    void* bytes = ::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, file, 0);
    (void)*static_cast<volatile const char*>(bytes);
}

const Death Deaths[] = {
    {"Abort", [] { std::abort(); }, SIGABRT, false},
    {"Terminate", [] { std::terminate(); }, SIGABRT, false},
    {"SegmentationFault", touchAnUnmappedPage, SIGSEGV, true},
    {"BusError", readPastTheEndOfAMappedFile, SIGBUS, true},
    {"IllegalInstruction", [] { __builtin_trap(); }, SIGILL, false},
    {"FloatingPointSignal", [] { ::raise(SIGFPE); }, SIGFPE, true},
    {"Killed", [] { ::kill(::getpid(), SIGTERM); }, SIGTERM, false},
};

// The exit code of a child that outlived what should have killed it.
const int Survived = 90;

// Runs `work` in a child process, with its standard error silenced, on a
// log that writes to the file through a BufferedLogFile; returns the
// child's wait status.
template <class Work>
int logInChild(const std::filesystem::path& file, Work work)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        BufferedLog program(file);
        work(program.log, *program.buffered);
        std::_Exit(Survived);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

class BufferedLogFileDeath : public ::testing::TestWithParam<Death>
{
};

} // namespace

// Mended: the lines kept for the frame's flush were lost when the process
// died, and with them, most often, the lines that said why. Whatever kills
// it, they reach the file, and the process ends as it would have.
TEST_P(BufferedLogFileDeath, TheKeptLinesReachTheFileAndTheProcessDiesAsItWould)
{
    const Death& death = GetParam();
    const TempFolder folder("wh-log");
    const auto file = folder / "Wyrmhollow.log";
    const int status = logInChild(file, [&](Ogre::Log* log, BufferedLogFile& buffered) {
        log->logMessage("flushed");
        buffered.flush();
        for (int i = 0; i < 300; ++i)
            log->logMessage("kept " + std::to_string(i));
        death.die();
    });

#if defined(__SANITIZE_ADDRESS__)
    const bool reported = death.sanitizerReports;
#else
    const bool reported = false;
#endif
    if (reported) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    } else {
        EXPECT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), death.signal) << "status " << status;
    }
    Lines expected{"flushed"};
    for (int i = 0; i < 300; ++i)
        expected.push_back("kept " + std::to_string(i));
    EXPECT_EQ(messages(file), expected);
}

INSTANTIATE_TEST_SUITE_P(Deaths, BufferedLogFileDeath, ::testing::ValuesIn(Deaths),
                         [](const ::testing::TestParamInfo<Death>& info) { return std::string(info.param.name); });

// Other threads go on logging, and filling and writing out the memory,
// while one of them aborts: the file holds whole lines only, each once and
// in its thread's order, up to where the abort cut in.
TEST(BufferedLogFile, AnAbortAmidLinesOfOtherThreadsLeavesWholeLinesInTheirOrder)
{
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const TempFolder folder("wh-log");
        const auto file = folder / "Wyrmhollow.log";
        const int status = logInChild(file, [](Ogre::Log* log, BufferedLogFile&) {
            std::atomic<int> lines{0};
            for (int t = 0; t < 3; ++t)
                std::thread([log, t, &lines] {
                    for (int i = 0;; ++i) {
                        log->logMessage("thread " + std::to_string(t) + " line " + std::to_string(i));
                        ++lines;
                    }
                }).detach();
            // Well past the memory's size, so it has been written out.
            while (lines < 40000)
                std::this_thread::yield();
            std::abort();
        });
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << "status " << status;
        std::vector<int> next(3, 0);
        for (const std::string& line : messages(file)) {
            int t = -1, i = -1;
            char rest = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d%c", &t, &i, &rest), 2) << line;
            ASSERT_TRUE(t >= 0 && t < 3) << line;
            ASSERT_EQ(i, next[t]) << line;
            next[t] = i + 1;
        }
        EXPECT_GT(next[0] + next[1] + next[2], 40000);
    }
}
