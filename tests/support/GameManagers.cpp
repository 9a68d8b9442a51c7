/*
 * Brings up the game's managers around a given camera for tests and tears them down again. The
 * constructor sets the camera's scene manager as the global one, fetches the component and script
 * singletons so they exist, creates the "Hero" object and makes the given camera active. The
 * destructor destroys the singletons in a fixed order and clears the global scene manager last.
 */
#include "tests/support/GameManagers.h"

#include "components/CameraComponent.h"
#include "core/ComponentManager.h"
#include "core/GlobalSceneManager.h"
#include "core/NotificationService.h"
#include "core/ObjectManager.h"
#include "graphics/DecalManager.h"
#include "graphics/DeferredShadingSystem.h"
#include "scripting/ScriptManager.h"
#include "world/ScoreManager.h"
#include "world/WorldManager.h"

#include <OgreCamera.h>

namespace Wyrmhollow::Testing {

GameManagers::GameManagers(Ogre::Camera* camera)
{
    setGlobalSceneManager(camera->getSceneManager());
    ComponentManager::getSingleton();
    ScriptManager::getSingleton();
    // The hero as the game makes it, before the level places it. Its own
    // camera gives way to the one given.
    ObjectManager::getSingleton().createObject("Hero");
    // Done after the hero is created, so the given camera replaces the hero's own.
    ComponentManager::getSingleton().findComponent<CameraComponent>("Camera")->setActiveCamera(camera);
}

GameManagers::~GameManagers()
{
    ScriptManager::destroyInstance();
    DecalManager::destroySingleton();
    DeferredShadingSystem::destroySingleton();
    ScoreManager::destroySingleton();
    WorldManager::destroySingleton();
    ObjectManager::destroySingleton();
    ComponentManager::destroySingleton();
    NotificationService::destroySingleton();
    // Cleared last, after every manager that might use it is gone.
    setGlobalSceneManager(nullptr);
}

} // namespace Wyrmhollow::Testing
