/*
 * Builds the singletons a headless level load needs and tears them down again. The constructor
 * writes the given Lua as Level.out, points the global scene manager at the headless Ogre scene,
 * and routes Ogre's random values through the public queue. It then passes ComponentManager one
 * spawn component plus five recording components in a fixed order. The destructor destroys the
 * managers, then clears the random provider and the global scene manager.
 */
#include "tests/level/LevelFixture.h"

#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/GlobalSceneManager.h"
#include "core/ObjectManager.h"
#include "scripting/ScriptManager.h"
#include "tests/support/LuaSnippets.h"
#include "world/SpawnComponent.h"
#include "world/WorldManager.h"

#include <OgreMath.h>
#include <OgreResourceGroupManager.h>

#include <filesystem>

namespace Wyrmhollow::Testing {

void RecordingComponent::onObjectRegister(GameObject* object)
{
    joined.push_back(object->getID());
}

LevelFixture::LevelFixture(const std::string& lua) : folder_("wh-level")
{
    addFiles({{"Level.out", lua}});
    setGlobalSceneManager(ogre_.sceneManager());
    Ogre::Math::SetRandomValueProvider(&random);
    std::vector<GameComponent*> list;
    // The list order is the order ComponentManager receives; Spawn is the real component and is
    // not kept in components_.
    for (const char* name : {"Physics", "Spawn", "SceneNode", "Mesh", "Light", "Script"}) {
        if (std::string(name) == "Spawn") {
            list.push_back(new SpawnComponent()); // owns the spawn lists and types
            continue;
        }
        auto* component = new RecordingComponent(name);
        components_[name] = component;
        list.push_back(component);
    }
    ComponentManager::createSingleton(list);
    ScriptManager::getSingleton();
}

LevelFixture::~LevelFixture()
{
    WorldManager::destroySingleton();
    ObjectManager::destroySingleton();
    ComponentManager::destroySingleton();
    ScriptManager::destroyInstance();
    Ogre::Math::SetRandomValueProvider(nullptr);
    setGlobalSceneManager(nullptr);
}

void LevelFixture::addFiles(const std::map<std::string, std::string>& files)
{
    // Each call gets a new numbered subfolder (0, 1 and so on), added as its own location, and the
    // group is initialised again after every add.
    const std::filesystem::path folder = folder_.path() / std::to_string(folders_++);
    std::filesystem::create_directories(folder);
    for (const auto& [name, text] : files)
        writeFile(folder / name, text);
    ogre_.addResourceLocation(folder.string(), "FileSystem", "Kestrun");
    Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup("Kestrun");
}

const std::vector<int>& LevelFixture::joined(const std::string& component) const
{
    // at() throws std::out_of_range for any name that was not recorded, Spawn included.
    return components_.at(component)->joined;
}

std::string LevelFixture::lua(const std::string& expression)
{
    return luaText(ScriptManager::getSingleton()->getState(), expression);
}

} // namespace Wyrmhollow::Testing
