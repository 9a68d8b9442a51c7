/*
 * Casts the int to Ogre's code enum for Ogre's factory to throw; the reported file and line are
 * always this file's.
 */
#include "core/Exceptions.h"

#include <OgreException.h>

namespace Wyrmhollow {

void throwOgreException(int number, const std::string& description, const std::string& source)
{
    Ogre::ExceptionFactory::throwException(static_cast<Ogre::Exception::ExceptionCodes>(number),
                                           description, source, __FILE__, __LINE__);
}

} // namespace Wyrmhollow
