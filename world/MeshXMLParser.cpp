/*
 * Opens the content file and reads each "node" into a new record of the map, passing each node
 * through readNode so an Ogre exception gets its file and row logged. Children and properties it
 * does not know are skipped.
 */
#include "world/MeshXMLParser.h"

#include "platform/XmlElement.h"
#include "world/LevelXmlReading.h"
#include "world/MeshData.h"
#include "world/MeshGroupMap.h"

namespace Wyrmhollow {

void MeshXMLParser::parse(const std::string& fileName, MeshGroupMap& groups)
{
    XmlDocument document = LevelXml::open(fileName, "MeshXMLParser");
    for (const XmlElement& node : LevelXml::nodes(document))
        LevelXml::readNode(node, [&] { parseNode(node, groups); });
}

void MeshXMLParser::parseNode(const XmlElement& node, MeshGroupMap& groups)
{
    // The record exists before any child is read, so a node that fails midway leaves a partly
    // filled record in the map.
    MeshData* record = groups.addRecord();
    for (const XmlElement& child : node.requireChildren()) {
        const std::string name = child.name();
        if (name == "entity")
            record->meshFile = child.attribute("meshFile");
        else if (name == "userData")
            parseUserData(child, record, groups);
    }
}

void MeshXMLParser::parseUserData(const XmlElement& userData, MeshData* record,
                                  MeshGroupMap& groups)
{
    for (const XmlElement& property : userData.requireChildren()) {
        const std::string name = property.attribute("name");
        const std::string type = property.attribute("type");
        const std::string data = property.attribute("data");
        if (name == "mass" && type == "FLOAT") {
            // Read with size, so a negative or non-numeric mass is refused; the data string above
            // is not used here.
            record->mass = LevelXml::size(property, "data");
        } else if (name == "groups" && type == "STRING") {
            // A group name given twice is added twice, to the group and to the record's list.
            for (const std::string& group : LevelXml::splitList(data))
                groups.addToGroup(record, group);
        } else if (name == "collision_type" && type == "STRING") {
            record->parseCollisionType(data);
        } else if (name == "object_type" && type == "STRING") {
            record->parseObjectType(data);
        }
    }
}

} // namespace Wyrmhollow
