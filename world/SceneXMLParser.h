#pragma once
#include <OgreColourValue.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <optional>
#include <string>
#include <vector>

namespace Wyrmhollow {

class ComponentManager;
class GameObject;
class LevelLoader;
class ObjectManager;
class XmlElement;
struct DistributorSettings;

// Reads a level file (group "Kestrun") into game objects, one per "node" in
// document order, or the scattered objects of a random distributor node.
// Each node's "position" and "quaternion" are applied before its other
// children, so the rules of its "userData" see them whatever the order.
// Structure errors throw XmlError naming the file and row; a mesh group the
// content lacks throws Ogre's exception "There was no meshes in group <g>!".
class SceneXMLParser
{
public:
    explicit SceneXMLParser(LevelLoader* loader);
    virtual ~SceneXMLParser() = default;

    void parse(const std::string& fileName);
    void parseNode(const XmlElement& node);
    void readNodeChildren(const std::vector<XmlElement>& children, GameObject* object);
    void releaseUnjoinedSpawnList(int id);
    // The object rules of the node's properties, in document order.
    void parseUserData(const XmlElement& userData, GameObject* object);
    // The objects of one random distributor node.
    void createEntityObject(const XmlElement& node);
    void parseLight(const XmlElement& light, GameObject* object);
    void readDistributorSettings(const XmlElement& userData, DistributorSettings& settings);

    // The "data" of the first property with that name and type, of the
    // element itself when it is a "userData", else of its first "userData"
    // child; "" when there is none.
    static std::string getUserDataValue(const XmlElement& element, const std::string& name,
                                        const std::string& type);
    static Ogre::Vector3 readVector3(const XmlElement& element);
    static Ogre::ColourValue readColour(const XmlElement& element);
    // The quaternion (w, x, y, z) of the attributes.
    static Ogre::Quaternion readQuaternion(const XmlElement& element);
    // As readQuaternion, and refused (XmlError) when the quaternion cannot be
    // normalised into a rotation, such as (0, 0, 0, 0).
    static Ogre::Quaternion readRotation(const XmlElement& element);
    static std::vector<std::string> splitList(const std::string& text);
    // The mesh file without a copy suffix: "barn.012.mesh" -> "barn.mesh".
    static std::string stripCopySuffix(const std::string& meshFile);

private:
    void addComponent(const std::string& name);
    // Registers the object with the component, timed under the loader's
    // phase of that component.
    void join(GameObject* object, const std::string& component);
    // The "GeneratedLight" of a "light" element's children.
    void makeLight(const std::vector<XmlElement>& children, GameObject* object);
    void applyGroupRule(const XmlElement& property, GameObject* object);
    // Gives the node's "spawntypes" to the object if it became a spawn point.
    void handOverSpawnTypes(GameObject* object);
    void applyCollisionRule(const XmlElement& property, const XmlElement& userData,
                            GameObject* object);
    void applyObjectTypeRule(const XmlElement& property, const XmlElement& userData,
                             GameObject* object);
    void makeBuilding(const XmlElement& property, GameObject* building);
    void makeStreetLamp(GameObject* lamp);
    void makeTree(GameObject* tree);

    ComponentManager* components_;
    ObjectManager* objects_;
    LevelLoader* loader_;
    std::vector<std::string> componentList_;
    // The current node's "spawntypes", until the node joined its components.
    std::optional<std::vector<std::string>> spawnTypes_;
    std::string spawnTypesFrom_;
};

} // namespace Wyrmhollow
