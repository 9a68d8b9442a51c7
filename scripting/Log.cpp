/*
 * Sends script log text to the program's own Ogre log, "Wyrmhollow.log", prefixed "LUA: ", at
 * normal level.
 */
#include "scripting/Log.h"

#include <OgreLogManager.h>

namespace Wyrmhollow {

const char* const ProgramLogName = "Wyrmhollow.log";

void log(std::string text)
{
    Ogre::LogManager::getSingleton().getLog(ProgramLogName)
        ->logMessage("LUA: " + text, Ogre::LML_NORMAL, false);
}

} // namespace Wyrmhollow
