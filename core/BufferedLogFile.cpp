#include "core/BufferedLogFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <thread>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Wyrmhollow {

namespace {

static_assert(std::atomic<std::size_t>::is_always_lock_free && std::atomic<long>::is_always_lock_free &&
                  std::atomic<BufferedLogFile*>::is_always_lock_free,
              "a signal handler may only use lock-free atomics");

// The signals that end the process by default and that a crash, an abort
// or a kill brings.
const int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// The files whose kept lines a crash writes out; empty slots are null.
std::atomic<BufferedLogFile*> openFiles[8];

// What handled each signal before; set before the handlers are installed.
struct sigaction previousActions[NSIG];
std::terminate_handler previousTerminate = nullptr;

// The stack the handlers run on when the thread's own has overflowed.
char crashStack[64 * 1024];

long currentThreadId()
{
    return static_cast<long>(::syscall(SYS_gettid));
}

// Writes bytes[from, to) to the file, recording in `done` how far it got;
// gives up at an error other than an interruption. Signal-safe.
void writeRange(int file, const char* bytes, std::size_t from, std::size_t to,
                std::atomic<std::size_t>& done)
{
    while (from < to) {
        const ssize_t count = ::write(file, bytes + from, to - from);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        from += static_cast<std::size_t>(count);
        done.store(from);
    }
}

// Makes this thread the one that writes kept lines out. Only a crash
// handler on another thread can hold that turn: for a moment, or until the
// process has ended.
void becomeWriter(std::atomic<long>& writer)
{
    const long self = currentThreadId();
    for (long none = 0; !writer.compare_exchange_weak(none, self); none = 0)
        std::this_thread::yield();
}

bool isFault(int signal)
{
    return signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
}

} // namespace

BufferedLogFile::BufferedLogFile(Ogre::Log* log, const std::string& fileName)
    : log_(log), file_(::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)),
      kept_(new char[KeptBytes])
{
    installCrashHandlers();
    for (std::atomic<BufferedLogFile*>& slot : openFiles) {
        BufferedLogFile* empty = nullptr;
        if (slot.compare_exchange_strong(empty, this))
            break;
    }
    log_->addListener(this);
}

BufferedLogFile::~BufferedLogFile()
{
    log_->removeListener(this);
    flush();
    for (std::atomic<BufferedLogFile*>& slot : openFiles) {
        BufferedLogFile* self = this;
        slot.compare_exchange_strong(self, nullptr);
    }
    if (file_ >= 0)
        ::close(file_);
}

void BufferedLogFile::flush()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    writeKept();
}

void BufferedLogFile::writeKept()
{
    becomeWriter(writer_);
    if (file_ >= 0)
        writeRange(file_, kept_.get(), writtenSize_.load(), keptSize_.load(), writtenSize_);
    // Emptied even when the file took nothing: lines are not kept for ever.
    keptSize_.store(0);
    writtenSize_.store(0);
    writer_.store(0);
}

void BufferedLogFile::writeStraight(const std::string& line)
{
    becomeWriter(writer_);
    std::atomic<std::size_t> done{0};
    if (file_ >= 0)
        writeRange(file_, line.data(), 0, line.size(), done);
    writer_.store(0);
}

void BufferedLogFile::messageLogged(const std::string& message, Ogre::LogMessageLevel, bool,
                                    const std::string&, bool& skipThisMessage)
{
    if (skipThisMessage)
        return;
    const std::time_t now = std::time(nullptr);
    const std::lock_guard<std::mutex> lock(mutex_);
    // A busy frame writes hundreds of lines within one second.
    if (now != stampTime_) {
        std::tm local{};
        localtime_r(&now, &local);
        std::snprintf(stamp_, sizeof(stamp_), "%02d:%02d:%02d: ", local.tm_hour, local.tm_min,
                      local.tm_sec);
        stampTime_ = now;
    }
    const std::size_t stampSize = std::strlen(stamp_);
    const std::size_t size = stampSize + message.size() + 1;
    if (size > KeptBytes - keptSize_.load())
        writeKept();
    if (size > KeptBytes) {
        writeStraight(stamp_ + message + '\n');
    } else {
        // The whole line is in place before it is counted: a crash handler
        // writes whole lines only.
        char* end = kept_.get() + keptSize_.load();
        std::memcpy(end, stamp_, stampSize);
        std::memcpy(end + stampSize, message.data(), message.size());
        end[size - 1] = '\n';
        keptSize_.store(keptSize_.load() + size);
    }
    // An error may be the last thing before a crash.
    if (message.find("ERROR") != std::string::npos)
        writeKept();
}

void BufferedLogFile::writeKeptOnCrash(bool processEnds)
{
    const long self = currentThreadId();
    // Another thread that is writing the kept lines out finishes first; if
    // it does not within a second, they are written all the same.
    bool taken = false;
    for (int wait = 0; wait < 1000; ++wait) {
        long holder = 0;
        taken = writer_.compare_exchange_strong(holder, self);
        // This thread itself was writing them when the signal came.
        if (taken || holder == self)
            break;
        const timespec moment{0, 1000000};
        ::nanosleep(&moment, nullptr);
    }
    if (file_ >= 0)
        writeRange(file_, kept_.get(), writtenSize_.load(), keptSize_.load(), writtenSize_);
    // The turn stays taken while the process ends: a write that another
    // thread began now would be cut off in the middle of a line.
    if (taken && !processEnds)
        writer_.store(0);
}

void BufferedLogFile::writeEveryFileOnCrash(bool processEnds)
{
    for (std::atomic<BufferedLogFile*>& slot : openFiles) {
        if (BufferedLogFile* file = slot.load())
            file->writeKeptOnCrash(processEnds);
    }
}

void BufferedLogFile::onFatalSignal(int signal, siginfo_t* info, void*)
{
    const int savedErrno = errno;
    // Every signal handled here ends the process by default; a handler
    // installed before this one (a sanitizer's) may not.
    const struct sigaction& previous = previousActions[signal];
    writeEveryFileOnCrash(!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_DFL);
    // Then the signal is handled as it would have been without this
    // handler: the default action (the exit status and the core stay as
    // they were) or the sanitizers' report. A fault comes again by itself
    // when the faulting instruction runs again after the return; a signal
    // that was sent (kill, raise, abort) is sent again, and waits, blocked,
    // until the return.
    ::sigaction(signal, &previous, nullptr);
    if (!isFault(signal) || !info || info->si_code <= 0)
        ::raise(signal);
    errno = savedErrno;
}

void BufferedLogFile::onTerminate()
{
    // A terminate handler ends the process.
    writeEveryFileOnCrash(true);
    if (previousTerminate)
        previousTerminate();
    std::abort();
}

void BufferedLogFile::installCrashHandlers()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        // A stack overflow leaves no room for a handler on the thread's own
        // stack: this thread (the game's main thread) gets one beside it.
        stack_t current{};
        if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
            stack_t spare{};
            spare.ss_sp = crashStack;
            spare.ss_size = sizeof(crashStack);
            ::sigaltstack(&spare, nullptr);
        }
        for (int signal : FatalSignals) {
            struct sigaction previous {};
            if (::sigaction(signal, nullptr, &previous) != 0 ||
                (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN))
                continue;
            previousActions[signal] = previous;
            struct sigaction action {};
            action.sa_sigaction = &BufferedLogFile::onFatalSignal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_SIGINFO | SA_ONSTACK;
            ::sigaction(signal, &action, nullptr);
        }
        previousTerminate = std::set_terminate(&BufferedLogFile::onTerminate);
    });
}

} // namespace Wyrmhollow
