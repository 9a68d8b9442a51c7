/*
 * Appends lines to the program log that Ogre's log manager finds by name; log adds the script
 * prefix first.
 */
#include "core/Log.h"

#include <OgreLogManager.h>

namespace Wyrmhollow {

const char* const ProgramLogName = "Wyrmhollow.log";

void log(std::string text)
{
    writeProgramLog("LUA: " + text);
}

void writeProgramLog(const std::string& line)
{
    Ogre::LogManager::getSingleton().getLog(ProgramLogName)->logMessage(line, Ogre::LML_NORMAL, false);
}

} // namespace Wyrmhollow
