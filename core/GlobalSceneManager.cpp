/*
 * Keeps one file-local pointer, overwritten by the setter and returned unchanged by the getter.
 */
#include "core/GlobalSceneManager.h"

namespace Wyrmhollow {

namespace {
Ogre::SceneManager* globalSceneManager = nullptr;
}

void setGlobalSceneManager(Ogre::SceneManager* sceneManager)
{
    globalSceneManager = sceneManager;
}

Ogre::SceneManager* getGlobalSceneManager()
{
    return globalSceneManager;
}

} // namespace Wyrmhollow
