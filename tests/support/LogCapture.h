#pragma once
#include <OgreLog.h>

#include <string>
#include <vector>

namespace Wyrmhollow::Testing {

// Records every line written to one Ogre log while it is alive.
class LogCapture : public Ogre::LogListener
{
public:
    explicit LogCapture(const std::string& logName);
    ~LogCapture() override;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& line) const;        // a whole line equal to this
    bool containsText(const std::string& text) const;    // a line holding this text
    size_t count(const std::string& line) const;
    void clear() { lines_.clear(); }

    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel lml, bool maskDebug,
                       const Ogre::String& logName, bool& skipThisMessage) override;

private:
    std::string logName_;
    Ogre::Log* log_;
    std::vector<std::string> lines_;
};

} // namespace Wyrmhollow::Testing
