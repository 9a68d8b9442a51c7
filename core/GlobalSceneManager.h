#pragma once

namespace Ogre {
class SceneManager;
}

namespace Wyrmhollow {

// The game's scene manager, stored by the game loop when it creates the scene
// manager and read by code that has no other way to reach it (debug lines).
// Null until set.
void setGlobalSceneManager(Ogre::SceneManager* sceneManager);
Ogre::SceneManager* getGlobalSceneManager();

} // namespace Wyrmhollow
