/*
 * Turns the level file's nodes into game objects. Each node gets an object chosen by its user data
 * (a named item, a drop point or a bare object), then its placement, then its entity, user data
 * and light children; the component names collected meanwhile are joined after all children, in
 * first-added order. The loader times file reading and the mesh, physics and light joins. An error
 * after the object exists leaves it with the ObjectManager, freeing only a spawn list not yet
 * taken by the spawn component.
 */
#include "world/SceneXMLParser.h"

#include "core/ComponentManager.h"
#include "core/GameComponent.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/ObjectManager.h"
#include "graphics/LightList.h"
#include "graphics/NumberChecks.h"
#include "graphics/WHLight.h"
#include "platform/XmlDocument.h"
#include "platform/XmlElement.h"
#include "world/Interaction.h"
#include "world/InteractionList.h"
#include "world/LevelLoader.h"
#include "world/LevelXmlReading.h"
#include "world/SpawnList.h"

#include <algorithm>
#include <stdexcept>

namespace Wyrmhollow {

// The loader must outlive the parser; every timed step goes through it.
SceneXMLParser::SceneXMLParser(LevelLoader* loader)
    : components_(&ComponentManager::getSingleton()),
      objects_(&ObjectManager::getSingleton()),
      loader_(loader)
{
}

void SceneXMLParser::parse(const std::string& fileName)
{
    XmlDocument document = loader_->timed(LevelLoadPhase::Parse, [&] {
        return LevelXml::open(fileName, "SceneXMLParser");
    });
    for (const XmlElement& node : LevelXml::nodes(document)) {
        // A node with no child element is refused here, outside readNode.
        node.requireChildren();
        LevelXml::readNode(node, [&] {
            // "rnd_distributor" nodes go to createEntityObject instead of parseNode.
            if (getUserDataValue(node, "object_type", "STRING") == "rnd_distributor")
                createEntityObject(node);
            else
                parseNode(node);
        });
    }
}

void SceneXMLParser::addComponent(const std::string& name)
{
    // Keeps each name once, in first-added order: SceneNode, then Physics, then Mesh for an item
    // with an entity.
    if (std::find(componentList_.begin(), componentList_.end(), name) == componentList_.end())
        componentList_.push_back(name);
}

void SceneXMLParser::parseNode(const XmlElement& node)
{
    const std::vector<XmlElement> children = node.requireChildren();
    // Reset for each node so one node's components and spawn types do not carry into the next;
    // SceneNode comes first.
    componentList_ = {"SceneNode"};
    spawnTypes_.reset();

    GameObject* object = nullptr;
    const std::string item = getUserDataValue(node, "item", "STRING");
    if (!item.empty()) {
        object = objects_->createObject(item);
        // An unknown item name skips the node with a log line instead of ending the load.
        if (!object) {
            writeProgramLog("ERROR: " + node.file() + " row " + std::to_string(node.row()) +
                            ": no object for the item '" + item + "', node skipped");
            return;
        }
        addComponent("Physics");
        // Object 0 is the hero; the item's own list gets a "Drop" interaction owned by the hero,
        // only when both the hero and the list exist.
        GameObject* hero = objects_->findObject(0);
        if (hero && object->attributeExists(AttrInteractionList))
            object->getAttribute<InteractionList*>(AttrInteractionList)
                ->add(new Interaction(hero, object, "Drop"));
    } else if (getUserDataValue(node, "object_type", "STRING") == "droppoint") {
        object = objects_->createObject("Droppoint");
        if (!object) {
            writeProgramLog("ERROR: " + node.file() + " row " + std::to_string(node.row()) +
                            ": no object for the drop point, node skipped");
            return;
        }
        addComponent("Physics");
    } else {
        object = objects_->createObject();
    }
    // The id is kept, not the pointer: the object may be removed while its children are read.
    const int id = object->getID();
    try {
        readNodeChildren(children, object);
    } catch (...) {
        releaseUnjoinedSpawnList(id);
        throw;
    }
}

// The spawn-list script gives a spawn point its list before the point joins
// the spawn component, which owns it from then on: a node refused in between
// frees the list itself.
void SceneXMLParser::releaseUnjoinedSpawnList(int id)
{
    GameObject* object = objects_->findObject(id);
    // Nothing to free when the object is gone, has no list, or the spawn component already holds
    // it.
    if (!object || !object->attributeExists(AttrSpawnList) ||
        components_->getComponent("Spawn")->getRegisteredObjects().count(object) != 0)
        return;
    try {
        delete object->getAttribute<SpawnList*>(AttrSpawnList);
    } catch (const std::runtime_error&) {
        return; // still the list's name
    }
    // Removed after the delete so the attribute does not keep a freed pointer.
    object->removeAttribute(AttrSpawnList);
}

void SceneXMLParser::readNodeChildren(const std::vector<XmlElement>& children, GameObject* object)
{
    const int id = object->getID();
    // Placement first: the rules of "userData" read it.
    for (const XmlElement& child : children) {
        const std::string name = child.name();
        if (name == "position")
            object->setAttribute(AttrPosition, readVector3(child), true);
        else if (name == "quaternion")
            object->setAttribute(AttrOrientation, readRotation(child), false);
    }
    for (const XmlElement& child : children) {
        const std::string name = child.name();
        if (name == "entity") {
            addComponent("Mesh");
            object->setAttribute(AttrTooltipText, child.attribute("name"), false);
            object->setAttribute(AttrMeshName, stripCopySuffix(child.attribute("meshFile")),
                                 false);
        } else if (name == "userData") {
            parseUserData(child, object);
        } else if (name == "light") {
            // A light needs the scene node before it joins "Light", earlier than the final joins.
            join(object, "SceneNode");
            parseLight(child, object);
        }
        // Checked after every child, so later children and the final joins never touch a destroyed
        // object.
        if (!objects_->findObject(id))
            return; // a rule removed it
    }
    for (const std::string& component : componentList_)
        join(object, component);
    handOverSpawnTypes(object);
}

void SceneXMLParser::join(GameObject* object, const std::string& component)
{
    // Only Mesh, Physics and Light registrations are timed, each under its own phase.
    const auto registration = [&] { components_->registerToComponent(object, component); };
    if (component == "Mesh")
        loader_->timed(LevelLoadPhase::Meshes, registration);
    else if (component == "Physics")
        loader_->timed(LevelLoadPhase::CollisionShapes, registration);
    else if (component == "Light")
        loader_->timed(LevelLoadPhase::Lights, registration);
    else
        registration();
}

void SceneXMLParser::parseLight(const XmlElement& light, GameObject* object)
{
    // Children are fetched first, so a light with none is refused before it joins.
    const std::vector<XmlElement> children = light.requireChildren();
    join(object, "Light");
    // The light list is looked for only after the join; an object without one skips the light with
    // a warning instead of failing.
    if (!object->attributeExists(AttrLightList)) {
        writeProgramLog("WARNING: " + light.file() + " row " + std::to_string(light.row()) +
                        ": the object has no light list, light skipped");
        return;
    }
    loader_->timed(LevelLoadPhase::Lights, [&] { makeLight(children, object); });
}

void SceneXMLParser::makeLight(const std::vector<XmlElement>& children, GameObject* object)
{
    // One light per element, at the scene node's origin with no extra rotation; later colour or
    // attenuation children overwrite earlier ones.
    WHLight* made = object->getAttribute<LightList*>(AttrLightList)
                        ->addLightToSceneNode("GeneratedLight", Ogre::Quaternion::IDENTITY,
                                              Ogre::Vector3::ZERO);
    for (const XmlElement& child : children) {
        const std::string name = child.name();
        if (name == "colourDiffuse") {
            made->setDiffuseColour(readColour(child));
        } else if (name == "colourSpecular") {
            made->setSpecularColour(readColour(child));
        } else if (name == "lightAttenuation") {
            // The range must not be negative; missing attenuation terms read as 0.
            made->setRadius(LevelXml::size(child, "range"));
            made->setAttenuation(LevelXml::number(child, "constant"),
                                 LevelXml::number(child, "linear"),
                                 LevelXml::number(child, "quadratic"));
        }
    }
}

std::string SceneXMLParser::getUserDataValue(const XmlElement& element, const std::string& name,
                                             const std::string& type)
{
    const XmlElement userData =
        element.name() == "userData" ? element : element.findChild("userData");
    if (!userData)
        return "";
    for (const XmlElement& property : userData.children())
        if (property.attribute("name") == name && property.attribute("type") == type)
            return property.attribute("data");
    return "";
}

// Each reader takes the attributes in the order the files write them, so a
// refusal names the first bad one.
Ogre::Vector3 SceneXMLParser::readVector3(const XmlElement& element)
{
    const float x = LevelXml::number(element, "x");
    const float y = LevelXml::number(element, "y");
    const float z = LevelXml::number(element, "z");
    return Ogre::Vector3(x, y, z);
}

Ogre::ColourValue SceneXMLParser::readColour(const XmlElement& element)
{
    const float r = LevelXml::number(element, "r");
    const float g = LevelXml::number(element, "g");
    const float b = LevelXml::number(element, "b");
    // The file gives no alpha, so colours are fully opaque.
    return Ogre::ColourValue(r, g, b, 1.0f);
}

Ogre::Quaternion SceneXMLParser::readQuaternion(const XmlElement& element)
{
    const float x = LevelXml::number(element, "x");
    const float y = LevelXml::number(element, "y");
    const float z = LevelXml::number(element, "z");
    const float w = LevelXml::number(element, "w");
    // Ogre's constructor takes w first, while the file lists x, y, z, w.
    return Ogre::Quaternion(w, x, y, z);
}

Ogre::Quaternion SceneXMLParser::readRotation(const XmlElement& element)
{
    const Ogre::Quaternion rotation = readQuaternion(element);
    if (!isUsableRotation(rotation))
        element.fail("the quaternion (" + element.attribute("w") + ", " + element.attribute("x") +
                     ", " + element.attribute("y") + ", " + element.attribute("z") +
                     ") is no rotation");
    return rotation;
}

std::vector<std::string> SceneXMLParser::splitList(const std::string& text)
{
    return LevelXml::splitList(text);
}

std::string SceneXMLParser::stripCopySuffix(const std::string& meshFile)
{
    // Cuts out the four characters from the ninth-last on when that one is a dot: "rock.001.mesh"
    // (13 long, dot at 4) becomes "rock" + ".mesh".
    if (meshFile.size() >= 9 && meshFile[meshFile.size() - 9] == '.')
        return meshFile.substr(0, meshFile.size() - 9) + meshFile.substr(meshFile.size() - 5);
    return meshFile;
}

} // namespace Wyrmhollow
