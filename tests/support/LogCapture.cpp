/*
 * Records each message written to one named Ogre log, through the log-listener interface, into a
 * mutex-guarded list that tests can query or clear. The listener is attached in the constructor
 * and detached in the destructor only while the same log still exists.
 */
#include "tests/support/LogCapture.h"

#include <OgreLogManager.h>

#include <algorithm>

namespace Wyrmhollow::Testing {

// The named log must already exist when the capture starts.
LogCapture::LogCapture(const std::string& logName)
    : logName_(logName), log_(Ogre::LogManager::getSingleton().getLog(logName))
{
    log_->addListener(this);
}

LogCapture::~LogCapture()
{
    // The log may already be gone when the fixture that owns it was torn down first.
    if (Ogre::LogManager* manager = Ogre::LogManager::getSingletonPtr()) {
        try {
            // Compared by pointer, so a new log of the same name is left alone; a getLog failure
            // for a name that is gone is swallowed.
            if (manager->getLog(logName_) == log_)
                log_->removeListener(this);
        } catch (const Ogre::Exception&) {
        }
    }
}

std::vector<std::string> LogCapture::lines() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

void LogCapture::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

// Whole-line match; containsText below matches substrings instead.
bool LogCapture::contains(const std::string& line) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

bool LogCapture::containsText(const std::string& text) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// Counts lines equal to the given one in full.
size_t LogCapture::count(const std::string& line) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<size_t>(std::count(lines_.begin(), lines_.end(), line));
}

// The lock guards against logging from other threads; only the message text is kept, not its level
// or flags.
void LogCapture::messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool,
                               const Ogre::String&, bool&)
{
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(message);
}

} // namespace Wyrmhollow::Testing
