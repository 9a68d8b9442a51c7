#include "core/QuietLog.h"

#include "core/Log.h"

#include <OgreLogManager.h>

namespace Wyrmhollow {

void logQuietly(const std::string& text) noexcept
{
    // Asking a log manager that does not exist ends the program.
    if (!Ogre::LogManager::getSingletonPtr())
        return;
    try {
        log(text);
    } catch (...) {
    }
}

} // namespace Wyrmhollow
