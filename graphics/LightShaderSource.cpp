/*
 * Reads a shader resource's text once into a string the caller holds as a cache. An empty cache
 * counts as unread, so a resource whose text is empty is opened again on every call.
 */
#include "graphics/LightShaderSource.h"

#include <OgreDataStream.h>
#include <OgreResourceGroupManager.h>

#include <string>

namespace Wyrmhollow {

const std::string& readShaderSource(const std::string& resourceName, std::string& cache)
{
    if (cache.empty()) {
        Ogre::DataStreamPtr stream =
            Ogre::ResourceGroupManager::getSingleton().openResource(resourceName,
                                                                    Ogre::RGN_AUTODETECT);
        cache = stream->getAsString();
    }
    return cache;
}

} // namespace Wyrmhollow
