#pragma once
#include "world/MeshGroupMap.h"

#include <string>

namespace Wyrmhollow {

class GameObject;
class MeshData;

// Loads one level: its content file into mesh groups, then its level file
// into game objects (see SceneXMLParser). Made for one level start; the mesh
// groups go with it. The hero (object id 0) must exist before load.
class LevelLoader
{
public:
    // Nothing at all when levelFile is empty (not even the content file).
    // Passes on the readers' exceptions (Ogre exceptions, XmlError); objects
    // made before an error stay with the ObjectManager.
    void load(const std::string& levelFile, const std::string& contentFile);

    // A record of the group drawn with equal chance; null when the group does
    // not exist or is empty.
    MeshData* getRandomMeshData(const std::string& group);
    // A bare object for the first record of the group with exactly that mesh
    // file (AttrMeshName, AttrMeshGroup := the record's first group,
    // AttrObjectType, AttrPhysicsMass; no collision attributes); null when
    // there is none.
    GameObject* createObjectFromGroup(const std::string& group, const std::string& meshFile);

    MeshGroupMap& meshGroups() { return groups_; }

private:
    MeshGroupMap groups_;
};

} // namespace Wyrmhollow
