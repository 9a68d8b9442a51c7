/*
 * Loads the shipped suburb files through LevelLoader, with the game's scripts in a LevelFixture.
 * The first test counts what the intact level creates. The second feeds truncated and mutated
 * copies of each file. Each load must then finish, throw an XmlError naming one of its two files,
 * or throw an Ogre exception with a description.
 */
#include "PlatformConfig.h"
// The suburb level as shipped, and damaged copies of its files.
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "platform/XmlError.h"
#include "tests/level/LevelFixture.h"
#include "world/LevelLoader.h"
#include "world/SpawnList.h"
#include "world/WorldManager.h"

#include <OgreException.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::LevelFixture;

namespace {

// A missing file reads as an empty string, which the second test rejects.
std::string shipped(const std::string& file)
{
    std::ifstream in(std::string(WH_SOURCE_DIR) + "/media/core/" + file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The attribute is read as a string, and objects without it are not counted.
int countWith(Attribute attribute, const std::string& value)
{
    int count = 0;
    for (int id : ObjectManager::getSingleton().getObjectIds()) {
        GameObject* object = ObjectManager::getSingleton().findObject(id);
        if (object->attributeExists(attribute) && object->getAttribute<std::string>(attribute) == value)
            ++count;
    }
    return count;
}

} // namespace

TEST(ShippedLevel, TheSuburbLoadsWithItsBuildingsLampsSpawnPointsAndItems)
{
    // The items lying about are made by the item and weapon scripts.
    LevelFixture fixture(shipped("Level.out") + shipped("Waves.out") + shipped("Items.out") +
                         shipped("Weapons.out"));
    fixture.addFiles({{"suburb.xml", shipped("suburb.xml")},
                      {"suburb_content.xml", shipped("suburb_content.xml")}});
    // Created before loading so that the level places it as the hero, at (0, 0, 30).
    GameObject* hero = ObjectManager::getSingleton().createObject();
    EXPECT_EQ(fixture.lua("GetCurrentLevel()"), "suburb.xml");
    LevelLoader().load(fixture.lua("GetCurrentLevel()"), fixture.lua("GetCurrentContent()"));

    EXPECT_EQ(hero->getAttribute<Ogre::Vector3>(AttrPosition), Ogre::Vector3(0, 0, 30));
    EXPECT_EQ(countWith(AttrMeshGroup, "building"), 3);
    EXPECT_EQ(countWith(AttrMeshName, "house_b.mesh") , 1);
    EXPECT_EQ(countWith(AttrMeshName, "suburb_ground.mesh"), 1);
    EXPECT_EQ(countWith(AttrMeshName, "medkit.mesh"), 2);
    EXPECT_EQ(countWith(AttrMeshGroup, "tree"), 4);
    EXPECT_EQ(fixture.joined("Light").size(), 3u);
    // The last drop point and its two spawn points; every other drop point has
    // two spawn points of its own.
    EXPECT_EQ(countWith(AttrSpawnId, "Phobic Highway"), 3);
    for (const char* area : {"East Lot", "South Lot", "West Yards"})
        EXPECT_EQ(countWith(AttrSpawnId, area), 3) << area;
    EXPECT_GT(countWith(AttrMeshGroup, "props"), 0);
    int doors = 0, spawnLists = 0;
    for (int id : ObjectManager::getSingleton().getObjectIds()) {
        GameObject* object = ObjectManager::getSingleton().findObject(id);
        // A bool adds as 0 or 1, so each object of type 128 counts once. Spawn lists count only
        // where the attribute holds a non-null pointer.
        doors += object->attributeExists(AttrObjectType) &&
                 object->getAttribute<int>(AttrObjectType) == 128;
        if (object->attributeExists(AttrSpawnList))
            spawnLists += object->getAttribute<SpawnList*>(AttrSpawnList) != nullptr;
    }
    EXPECT_EQ(doors, 3);
    EXPECT_EQ(spawnLists, 8);
    EXPECT_FALSE(fixture.gameLog().containsText("ERROR"));
}

TEST(ShippedLevel, TruncatedAndMutatedCopiesEndWithAnErrorOrLoad)
{
    LevelFixture fixture(shipped("Level.out") + shipped("Waves.out"));
    const std::string files[] = {"suburb.xml", "suburb_content.xml"};
    int round = 0;
    for (const std::string& damaged : files) {
        const std::string text = shipped(damaged);
        ASSERT_FALSE(text.empty());
        std::vector<std::string> copies;
        // Truncations every 211 characters, starting with the empty copy: a 1000-character file
        // gives cuts at 0, 211, 422, 633 and 844.
        for (std::size_t cut = 0; cut < text.size(); cut += 211)
            copies.push_back(text.substr(0, cut));
        const char* const replacements[] = {"<", ">", "\"", "/", "x", "\n", "010", "nan"};
        // Each of the eight replacements lands on twelve positions of one fixed walk, which
        // carries on across replacements and restarts at 37 for each file. For 1000 characters, 37
        // is followed by (37 * 7919 + 13) % 1000 = 16. Replacements longer than one character
        // lengthen the copy.
        std::size_t at = 37;
        for (const char* replacement : replacements)
            for (int i = 0; i < 12; ++i, at = (at * 7919 + 13) % text.size())
                copies.push_back(text.substr(0, at) + replacement + text.substr(at + 1));
        for (const std::string& copy : copies) {
            // A fresh name for each copy keeps the fixture's files apart. The file not being
            // damaged is always the shipped one.
            const std::string suffix = std::to_string(round++) + ".xml";
            const std::string level = "level" + suffix;
            const std::string content = "content" + suffix;
            fixture.addFiles({{level, damaged == "suburb.xml" ? copy : shipped("suburb.xml")},
                              {content, damaged == "suburb.xml" ? shipped("suburb_content.xml") : copy}});
            // A new hero each round, because deleteAllObjects below removes every object.
            ObjectManager::getSingleton().createObject(); // the hero
            try {
                LevelLoader().load(level, content);
            } catch (const XmlError& e) {
                const std::string text = e.what();
                EXPECT_TRUE(text.find(level) != std::string::npos ||
                            text.find(content) != std::string::npos)
                    << text;
            } catch (const Ogre::Exception& e) {
                EXPECT_FALSE(e.getDescription().empty());
            }
            ObjectManager::getSingleton().deleteAllObjects();
        }
    }
}
