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
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[16];
    std::snprintf(stamp, sizeof(stamp), "%02d:%02d:%02d: ", local.tm_hour, local.tm_min,
                  local.tm_sec);
    pending_ += stamp;
    pending_ += message;
    pending_ += '\n';
    // An error may be the last thing before a crash.
    if (message.find("ERROR") != std::string::npos)
        flush();
}

} // namespace Wyrmhollow
