#pragma once
#include <string>

namespace Wyrmhollow {

class MeshData;
class MeshGroupMap;
class XmlElement;

// Reads a level's content file (group "Kestrun") into mesh groups: one record
// per "node", its "entity" meshFile and the "userData" properties "mass",
// "groups", "collision_type" and "object_type". Errors end the reading (Ogre
// exceptions with the source "MeshXMLParser" or "MeshData", XmlError naming
// file and row for structure); records read before stay in the groups.
class MeshXMLParser
{
public:
    virtual ~MeshXMLParser() = default;

    void parse(const std::string& fileName, MeshGroupMap& groups);
    void parseNode(const XmlElement& node, MeshGroupMap& groups);
    void parseUserData(const XmlElement& userData, MeshData* record, MeshGroupMap& groups);
};

} // namespace Wyrmhollow
