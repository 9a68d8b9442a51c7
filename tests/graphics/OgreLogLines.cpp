/*
 * A listener that copies every message written to Ogre's "Ogre.log" into a list, from construction
 * until destruction. lines() hands out a copy and count() tallies exact matches, and both take the
 * same mutex that messageLogged locks.
 */
#include "tests/graphics/OgreLogLines.h"

#include <OgreLogManager.h>

#include <algorithm>

namespace Wyrmhollow::Testing {

OgreLogLines::OgreLogLines() : log_(Ogre::LogManager::getSingleton().getLog("Ogre.log"))
{
    log_->addListener(this);
}

OgreLogLines::~OgreLogLines()
{
    log_->removeListener(this);
}

std::vector<std::string> OgreLogLines::lines() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

size_t OgreLogLines::count(const std::string& line) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return size_t(std::count(lines_.begin(), lines_.end(), line));
}

void OgreLogLines::messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool,
                                 const Ogre::String&, bool&)
{
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(message);
}

} // namespace Wyrmhollow::Testing
