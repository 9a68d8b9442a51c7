#include "core/BufferedLogFile.h"

#include <cstdio>
#include <ctime>

namespace Wyrmhollow {

BufferedLogFile::BufferedLogFile(Ogre::Log* log, const std::string& fileName)
    : log_(log), file_(fileName, std::ios::binary | std::ios::trunc)
{
    log_->addListener(this);
}

BufferedLogFile::~BufferedLogFile()
{
    log_->removeListener(this);
    flush();
}

void BufferedLogFile::flush()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    writePending();
}

void BufferedLogFile::writePending()
{
    if (pending_.empty())
        return;
    file_ << pending_;
    file_.flush();
    pending_.clear();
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
    pending_ += stamp_;
    pending_ += message;
    pending_ += '\n';
    // An error may be the last thing before a crash.
    if (message.find("ERROR") != std::string::npos)
        writePending();
}

} // namespace Wyrmhollow
