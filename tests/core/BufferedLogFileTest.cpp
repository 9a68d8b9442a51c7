#include "core/BufferedLogFile.h"
#include "tests/platform/TestFiles.h"

#include <OgreLogManager.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

} // namespace

// The program log was written and flushed line by line, the largest cost of
// a busy frame. Lines wait for the frame's flush, but an error line is
// written at once with everything before it, and nothing is lost at the end.
TEST(BufferedLogFile, LinesWaitForTheFlushButErrorsAndTheEndWriteAtOnce)
{
    const TempFolder folder("wh-log");
    const auto file = folder / "Wyrmhollow.log";
    Ogre::LogManager manager;
    Ogre::Log* log = manager.createLog("Wyrmhollow.log", true, false, true);
    auto buffered = std::make_unique<BufferedLogFile>(log, file.string());

    log->logMessage("first");
    log->logMessage("second");
    EXPECT_EQ(messages(file), Lines{});
    buffered->flush();
    EXPECT_EQ(messages(file), (Lines{"first", "second"}));

    log->logMessage("third");
    log->logMessage("LUA: ERROR: Script run-time error in Hook, reason: boom");
    EXPECT_EQ(messages(file), (Lines{"first", "second", "third",
                                     "LUA: ERROR: Script run-time error in Hook, reason: boom"}));

    log->logMessage("trivial", Ogre::LML_TRIVIAL); // below the log's level: never written
    log->logMessage("last");
    EXPECT_EQ(messages(file).size(), 4u);
    buffered.reset();
    EXPECT_EQ(messages(file).back(), "last");
    EXPECT_EQ(messages(file).size(), 5u);
    log->logMessage("after"); // no longer listened to
    EXPECT_EQ(messages(file).size(), 5u);
}

// Ogre's worker threads and the high-score worker log too, while the main
// thread flushes at the end of its frame: every line arrives whole, once,
// and each thread's lines keep their order.
TEST(BufferedLogFile, LinesFromSeveralThreadsArriveWholeAndInTheirOrder)
{
    const TempFolder folder("wh-log");
    const auto file = folder / "Wyrmhollow.log";
    Ogre::LogManager manager;
    Ogre::Log* log = manager.createLog("Wyrmhollow.log", true, false, true);
    auto buffered = std::make_unique<BufferedLogFile>(log, file.string());

    const int threads = 3, linesEach = 4000;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([log, t] {
            for (int i = 0; i < linesEach; ++i)
                log->logMessage("thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    for (int flushes = 0; flushes < 2000; ++flushes)
        buffered->flush();
    for (std::thread& writer : writers)
        writer.join();
    buffered.reset();

    std::vector<int> next(threads, 0);
    const Lines lines = messages(file);
    EXPECT_EQ(lines.size(), std::size_t(threads * linesEach));
    for (const std::string& line : lines) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d", &t, &i), 2) << line;
        ASSERT_TRUE(t >= 0 && t < threads) << line;
        EXPECT_EQ(i, next[t]) << line;
        next[t] = i + 1;
    }
}
