#pragma once
#include <OgreLog.h>

#include <mutex>
#include <string>
#include <vector>

namespace Wyrmhollow::Testing {

// Records the lines of Ogre's own log "Ogre.log" while it is alive. Ogre's
// worker threads write to that log too, so every access is locked.
class OgreLogLines : public Ogre::LogListener
{
public:
    OgreLogLines();
    ~OgreLogLines() override;

    std::vector<std::string> lines() const;
    size_t count(const std::string& line) const;

    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel level, bool maskDebug,
                       const Ogre::String& logName, bool& skipThisMessage) override;

private:
    Ogre::Log* log_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

} // namespace Wyrmhollow::Testing
