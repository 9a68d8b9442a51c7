/*
 * Fills the loader's mesh groups from the content file, then hands the level file to
 * SceneXMLParser, which makes the game objects and reports its timed steps back through this
 * loader. The group lookups below serve callers after the load.
 */
#include "world/LevelLoader.h"

#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "world/LevelXmlReading.h"
#include "world/MeshXMLParser.h"
#include "world/SceneXMLParser.h"

namespace Wyrmhollow {

void LevelLoader::load(const std::string& levelFile, const std::string& contentFile)
{
    if (levelFile.empty())
        return;
    // Only the content reading is timed here; the scene parser times its own file reading under
    // the same phase.
    timed(LevelLoadPhase::Parse, [&] { MeshXMLParser().parse(contentFile, groups_); });
    SceneXMLParser(this).parse(levelFile);
}

MeshData* LevelLoader::getRandomMeshData(const std::string& group)
{
    const MeshGroupMap::Group* records = groups_.find(group);
    // The emptiness check matters: randomIndex(0) gives 0, which would index past an empty group.
    if (!records || records->empty())
        return nullptr;
    return (*records)[LevelXml::randomIndex(records->size())];
}

GameObject* LevelLoader::createObjectFromGroup(const std::string& group,
                                               const std::string& meshFile)
{
    const MeshGroupMap::Group* records = groups_.find(group);
    if (!records)
        return nullptr;
    for (MeshData* record : *records) {
        if (record->meshFile != meshFile)
            continue;
        GameObject* object = ObjectManager::getSingleton().createObject();
        object->setAttribute(AttrMeshName, record->meshFile, false);
        // front() has a name to return, because addToGroup adds the group name to the record
        // whenever it adds the record to a group.
        object->setAttribute(AttrMeshGroup, record->groups.front(), false);
        object->setAttribute(AttrObjectType, record->objectType, false);
        object->setAttribute(AttrPhysicsMass, record->mass, false);
        return object;
    }
    return nullptr;
}

} // namespace Wyrmhollow
