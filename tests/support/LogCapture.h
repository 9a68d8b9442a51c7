#pragma once
#include <OgreLog.h>

#include <mutex>
#include <string>
#include <vector>

namespace Wyrmhollow::Testing {

// Records every line written to one Ogre log while it is alive. Ogre's worker
// threads write to its own log too, so every access is locked.
class LogCapture : public Ogre::LogListener
{
public:
    explicit LogCapture(const std::string& logName);
    ~LogCapture() override;

    std::vector<std::string> lines() const;
    bool contains(const std::string& line) const;        // a whole line equal to this
    bool containsText(const std::string& text) const;    // a line holding this text
    size_t count(const std::string& line) const;
    void clear();

    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel lml, bool maskDebug,
                       const Ogre::String& logName, bool& skipThisMessage) override;

private:
    std::string logName_;
    Ogre::Log* log_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

} // namespace Wyrmhollow::Testing
