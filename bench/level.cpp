#include "PlatformConfig.h"
// Cost of loading a level headless: parsing the files and making the game
// objects (components that only accept registrations), for the shipped
// suburb and a generated level of about 300 nodes, and the objects and
// materials left after five restarts. Prints medians of several runs.
#include "core/ComponentManager.h"
#include "core/GameComponent.h"
#include "core/GlobalSceneManager.h"
#include "core/ObjectManager.h"
#include "platform/XmlDocument.h"
#include "scripting/ScriptManager.h"
#include "tests/platform/TestFiles.h"
#include "tests/support/HeadlessOgre.h"
#include "world/LevelLoader.h"
#include "world/SpawnComponent.h"
#include "world/WorldManager.h"

#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Wyrmhollow;
using Clock = std::chrono::steady_clock;

namespace {

class NullComponent : public GameComponent
{
public:
    explicit NullComponent(const std::string& name) : GameComponent(name) {}
    void update(const Ogre::FrameEvent&) override {}
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string generatedLevel(int nodes)
{
    std::string text = "<scene><nodes>\n";
    const char* const kinds[] = {
        "<property name=\"groups\" type=\"STRING\" data=\"tree\"/>",
        "<property name=\"groups\" type=\"STRING\" data=\"building\"/>",
        "<property name=\"collision_type\" type=\"STRING\" data=\"static\"/>",
        "<property name=\"groups\" type=\"STRING\" data=\"props\"/>"
        "<property name=\"collision_type\" type=\"STRING\" data=\"prop\"/>"};
    for (int i = 0; i < nodes; ++i) {
        text += "<node name=\"n" + std::to_string(i) + "\"><position x=\"" + std::to_string(i % 40) +
                "\" y=\"0\" z=\"" + std::to_string(i / 40) +
                "\"/><quaternion x=\"0\" y=\"0\" z=\"0\" w=\"1\"/><entity name=\"e\" meshFile=\"crate.mesh\"/><userData>" +
                kinds[i % 4] + "</userData></node>\n";
    }
    return text + "</nodes></scene>\n";
}

std::size_t materialCount()
{
    Ogre::ResourceManager::ResourceMapIterator materials =
        Ogre::MaterialManager::getSingleton().getResourceIterator();
    return static_cast<std::size_t>(std::distance(materials.begin(), materials.end()));
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double ms(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

} // namespace

int main()
{
    Testing::HeadlessOgre ogre;
    Testing::TempFolder folder("wh-bench-level");
    const std::string media = std::string(WH_SOURCE_DIR) + "/media/core/";
    Testing::writeFile(folder / "suburb.xml", readFile(media + "suburb.xml"));
    Testing::writeFile(folder / "suburb_content.xml", readFile(media + "suburb_content.xml"));
    Testing::writeFile(folder / "generated.xml", generatedLevel(300));
    Testing::writeFile(folder / "Level.out", readFile(media + "Level.out"));
    ogre.addResourceLocation(folder.path().string(), "FileSystem", "Kestrun");
    Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup("Kestrun");
    setGlobalSceneManager(ogre.sceneManager());
    std::vector<GameComponent*> components;
    for (const char* name : {"Physics", "SceneNode", "Mesh", "Light"})
        components.push_back(new NullComponent(name));
    components.push_back(new SpawnComponent());
    ComponentManager::createSingleton(components);
    ScriptManager::getSingleton();

    for (const char* level : {"suburb.xml", "generated.xml"}) {
        std::vector<double> parse, load;
        std::size_t objects = 0;
        for (int run = 0; run < 9; ++run) {
            Clock::time_point start = Clock::now();
            XmlDocument::parse(readFile((folder / level).string()), level);
            parse.push_back(ms(start));
            ObjectManager::getSingleton().createObject();
            start = Clock::now();
            LevelLoader().load(level, "suburb_content.xml");
            load.push_back(ms(start));
            objects = ObjectManager::getSingleton().getObjectIds().size();
            ObjectManager::getSingleton().deleteAllObjects();
        }
        std::printf("%-14s parse %.3f ms, content + level load (objects, rules) %.3f ms, %zu objects\n",
                    level, median(parse), median(load), objects);
    }
    for (int restart = 1; restart <= 5; ++restart) {
        ObjectManager::getSingleton().createObject();
        LevelLoader().load("suburb.xml", "suburb_content.xml");
        std::printf("restart %d: %zu objects, %zu materials, %zu scene nodes\n", restart,
                    ObjectManager::getSingleton().getObjectIds().size(),
                    materialCount(),
                    ogre.sceneManager()->getRootSceneNode()->numChildren());
        ObjectManager::getSingleton().deleteAllObjects();
    }
    std::printf("(headless, no meshes, physics or lights; shared machine, figures are noisy)\n");
    WorldManager::destroySingleton();
    ObjectManager::destroySingleton();
    ComponentManager::destroySingleton();
    ScriptManager::destroyInstance();
    setGlobalSceneManager(nullptr);
    return 0;
}
