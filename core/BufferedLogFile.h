#pragma once
#include <OgreLog.h>

#include <csignal>
#include <ctime>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace Wyrmhollow {

// Writes the lines of one Ogre log to its file in batches: a line is kept in
// memory until flush (once per frame), until a line holding "ERROR" (which
// is written at once, with everything before it), until the memory for the
// kept lines is full, or until this goes away. The file is made anew; each
// line reads "HH:MM:SS: <message>", as Ogre writes its own log files. The
// log itself should be created without file output (suppressFileOutput), or
// every line would be written twice. Lines may come from any thread.
//
// A process that dies of a fatal signal (a crash, abort, std::terminate, a
// kill) writes the lines kept so far to the file first: the first file made
// installs handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTERM,
// SIGINT, SIGHUP and SIGQUIT (those not ignored) and for std::terminate,
// which write the whole lines kept by every file that still exists (up to
// eight at a time) and then hand the signal on to what handled it before
// (the default action, or the sanitizers' report), so the process ends as
// it would have.
class BufferedLogFile : public Ogre::LogListener
{
public:
    BufferedLogFile(Ogre::Log* log, const std::string& fileName);
    ~BufferedLogFile() override;
    BufferedLogFile(const BufferedLogFile&) = delete;
    BufferedLogFile& operator=(const BufferedLogFile&) = delete;

    // Writes the lines kept so far to the file.
    void flush();

    void messageLogged(const std::string& message, Ogre::LogMessageLevel level, bool maskDebug,
                       const std::string& logName, bool& skipThisMessage) override;

    // Bytes of lines kept in memory at most; a busy frame's lines fit.
    static const std::size_t KeptBytes = 256 * 1024;

private:
    // Called with mutex_ held: write the kept lines out and empty the
    // memory; write a line too long to be kept.
    void writeKept();
    void writeStraight(const std::string& line);

    static void installCrashHandlers();
    // The signal-safe half: no allocation, no lock, write(2) only.
    // processEnds: no other thread may write to the file after this.
    void writeKeptOnCrash(bool processEnds);
    static void writeEveryFileOnCrash(bool processEnds);
    static void onFatalSignal(int signal, siginfo_t* info, void* context);
    [[noreturn]] static void onTerminate();

    Ogre::Log* log_;
    std::mutex mutex_;
    int file_ = -1;
    // Whole lines are kept in kept_[0, keptSize_); those before writtenSize_
    // are in the file already. A line is copied in first and counted after,
    // so a crash handler never sees half a line.
    std::unique_ptr<char[]> kept_;
    std::atomic<std::size_t> keptSize_{0};
    std::atomic<std::size_t> writtenSize_{0};
    // The thread (its kernel id) that writes kept lines to the file and
    // empties the memory, 0 when none does; a crash handler takes it too.
    std::atomic<long> writer_{0};
    // The time stamp of the last line and the second it was made for.
    std::time_t stampTime_ = -1;
    char stamp_[16] = {};
};

} // namespace Wyrmhollow
