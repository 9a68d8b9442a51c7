// The object rules of level nodes' properties and the random distributor.
#include "world/SceneXMLParser.h"

#include "components/CollisionGroups.h"
#include "core/ComponentManager.h"
#include "core/Exceptions.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/ObjectManager.h"
#include "graphics/LightList.h"
#include "graphics/WHLight.h"
#include "platform/XmlElement.h"
#include "scripting/ScriptManager.h"
#include "world/DistributorSettings.h"
#include "world/LevelLoader.h"
#include "world/LevelXmlReading.h"
#include "world/MeshData.h"
#include "world/ObjectTypes.h"
#include "world/WorldManager.h"

#include <OgreEntity.h>
#include <OgreMath.h>
#include <OgreMatrix3.h>

#include <cmath>

namespace Wyrmhollow {

namespace {

// Everything but ghost objects, static geometry and floors.
const int StaticCollidesWith = 0x2FEF;
// Items collide only with static and prop objects, and shapes of the "building" group take
// ObstacleCollidesWith instead of these masks.
const int PropCollidesWith = 0x3FFF;
const int ItemCollidesWith = COLLISION_STATIC | COLLISION_PROP;
const int ObstacleCollidesWith = 0x0F20;

// The collision mask of a distributed object, by its record's flags. Flags
// outside the table combine the masks of their known bits.
int distributedCollidesWith(int flags)
{
    // The masks of the set bits are combined: flags holding only COLLISION_ITEM give
    // ItemCollidesWith, and flags with none of the three bits give 0, so the object collides with
    // nothing.
    int mask = 0;
    if (flags & COLLISION_STATIC)
        mask |= 0x2FFF;
    if (flags & COLLISION_ITEM)
        mask |= ItemCollidesWith;
    if (flags & COLLISION_PROP)
        mask |= PropCollidesWith;
    return mask;
}

// Location text for log lines, such as "level.xml row 12".
std::string where(const XmlElement& element)
{
    return element.file() + " row " + std::to_string(element.row());
}

// The object's position and orientation; the origin and the identity, with a
// warning, when the node gave none.
void placementOf(GameObject* object, const XmlElement& from, Ogre::Vector3& position,
                 Ogre::Quaternion& orientation)
{
    // The defaults are written first so both outputs are defined whichever attribute is missing; a
    // warning names the element that gave the placement.
    position = Ogre::Vector3::ZERO;
    orientation = Ogre::Quaternion::IDENTITY;
    if (object->attributeExists(AttrPosition))
        position = object->getAttribute<Ogre::Vector3>(AttrPosition);
    else
        writeProgramLog("WARNING: " + where(from) + ": no position, the origin is used");
    if (object->attributeExists(AttrOrientation))
        orientation = object->getAttribute<Ogre::Quaternion>(AttrOrientation);
    else
        writeProgramLog("WARNING: " + where(from) + ": no quaternion, the identity is used");
}

} // namespace

void SceneXMLParser::parseUserData(const XmlElement& userData, GameObject* object)
{
    // The id is taken up front because the object pointer can stop being valid within the loop:
    // the "hero" rule deletes the object.
    const int id = object->getID();
    for (const XmlElement& property : userData.requireChildren()) {
        const std::string name = property.attribute("name");
        const std::string type = property.attribute("type");
        const std::string data = property.attribute("data");
        if (type == "FLOAT") {
            // Masses, extents and radii: none of them may be negative.
            const float value = LevelXml::size(property, "data");
            // FLOAT properties with other names, and properties of types other than FLOAT and
            // STRING, are ignored.
            if (name == "mass")
                object->setAttribute(AttrPhysicsMass, value, false);
            else if (name == "dimX")
                object->setAttribute(AttrSpawnDimensionX, value, false);
            else if (name == "dimZ")
                object->setAttribute(AttrSpawnDimensionZ, value, false);
            else if (name == "enabledRadius")
                object->setAttribute(AttrSpawnEnabledRadius, value, false);
            else if (name == "disabledRadius")
                object->setAttribute(AttrSpawnDisabledRadius, value, false);
        } else if (type == "STRING") {
            if (name == "groups") {
                applyGroupRule(property, object);
            } else if (name == "collision_type") {
                applyCollisionRule(property, userData, object);
            } else if (name == "object_type") {
                applyObjectTypeRule(property, userData, object);
            } else if (name == "spawntypes") {
                // Given to the spawn point once it joined its components
                // (handOverSpawnTypes): the spawn component owns the list.
                spawnTypes_ = splitList(data);
                // The location is kept for the warning of handOverSpawnTypes, which runs after the
                // node's properties are read.
                spawnTypesFrom_ = where(property);
            } else if (name == "spawn_id") {
                object->setAttribute(AttrSpawnId, data, false);
            }
        }
        // Once a rule has deleted the node's object, the later properties are skipped so none of
        // them touches it.
        if (!objects_->findObject(id))
            return;
    }
}

void SceneXMLParser::handOverSpawnTypes(GameObject* object)
{
    // Nothing happens for a node that gave no "spawntypes".
    if (!spawnTypes_)
        return;
    // Joining the spawn component gave the point its list of types.
    if (object->attributeHolds<std::vector<std::string>*>(AttrSpawnTypes))
        *object->getAttribute<std::vector<std::string>*>(AttrSpawnTypes) = std::move(*spawnTypes_);
    else
        writeProgramLog("WARNING: " + spawnTypesFrom_ + ": spawntypes on an object that is not a spawn point, ignored");
    // Cleared in both cases so the next node does not inherit this node's list.
    spawnTypes_.reset();
}

void SceneXMLParser::applyGroupRule(const XmlElement& property, GameObject* object)
{
    std::string group = property.attribute("data");
    // A list picks one group at random: "tree;bush" yields "tree" or "bush", and that choice is
    // what the object records as its mesh group.
    if (group.find(';') != std::string::npos) {
        const std::vector<std::string> names = splitList(group);
        group = names[LevelXml::randomIndex(names.size())];
    }
    // A missing group throws rather than leaving a meshless object behind.
    MeshData* record = loader_->getRandomMeshData(group);
    if (!record)
        throwOgreException(0, "There was no meshes in group " + group + "!", "SceneXMLParser");
    // A mesh already named on the object is kept; the record's mesh, type, collision flags and
    // mass are used only when none was set.
    if (!object->attributeExists(AttrMeshName)) {
        object->setAttribute(AttrMeshName, record->meshFile, false);
        object->setAttribute(AttrObjectType, record->objectType, false);
        object->setAttribute(AttrCollisionType, static_cast<int>(record->collisionFlags), false);
        object->setAttribute(AttrPhysicsMass, record->mass, false);
    }
    object->setAttribute(AttrMeshGroup, group, false);
    addComponent("Mesh");
    // Only these three groups get extra setup; any other group ends with its mesh.
    if (group == "building")
        makeBuilding(property, object);
    else if (group == "road_lamp_post")
        makeStreetLamp(object);
    else if (group == "tree")
        makeTree(object);
}

void SceneXMLParser::makeBuilding(const XmlElement& property, GameObject* building)
{
    // The building itself stays visible; its door and collision shape, made below, are hidden.
    building->setAttribute(AttrPhysicsUseAccurateShape, true, false);
    building->setAttribute(AttrMeshVisible, true, false);
    const std::string mesh = building->getAttribute<std::string>(AttrMeshName);
    // The companions' mesh names come from the building's mesh without its extension: "barn.mesh"
    // gives "barn_door.mesh" and "barn_colshape.mesh"; a name without a dot is used whole.
    const std::string base = mesh.substr(0, mesh.rfind('.'));
    GameObject* door = loader_->createObjectFromGroup("door", base + "_door.mesh");
    GameObject* shape = loader_->createObjectFromGroup("collisionshape", base + "_colshape.mesh");
    if (!door)
        writeProgramLog("WARNING: no door " + base + "_door.mesh in group door");
    if (!shape)
        writeProgramLog("WARNING: no collision shape " + base +
                        "_colshape.mesh in group collisionshape");

    Ogre::Vector3 position;
    Ogre::Quaternion orientation;
    // The placement is read only when a companion exists, so a building without companions never
    // logs placement warnings.
    if (door || shape)
        placementOf(building, property, position, orientation);
    // The collision shape is tied to the building as its physics parent.
    if (shape) {
        shape->setAttribute(AttrObjectType, static_cast<int>(OBJECT_OBSTACLE), false);
        shape->setAttribute(AttrCollisionType, static_cast<int>(COLLISION_STATIC), false);
        shape->setAttribute(AttrCollidesWith, ObstacleCollidesWith, false);
        shape->setAttribute(AttrPhysicsParentObject, building, false);
    }
    if (door) {
        door->setAttribute(AttrObjectType, static_cast<int>(OBJECT_DOOR), false);
        door->setAttribute(AttrCollisionType, static_cast<int>(COLLISION_DOOR), false);
        door->setAttribute(AttrCollidesWith, static_cast<int>(COLLISION_ENEMYSOFT), false);
    }
    // Both companions take the building's position and orientation and join the same three
    // components; a missing one is skipped.
    for (GameObject* companion : {shape, door}) {
        if (!companion)
            continue;
        companion->setAttribute(AttrPosition, position, false);
        companion->setAttribute(AttrOrientation, orientation, false);
        companion->setAttribute(AttrPhysicsUseAccurateShape, true, false);
        companion->setAttribute(AttrMeshVisible, false, false);
        for (const char* component : {"SceneNode", "Mesh", "Physics"})
            join(companion, component);
    }
}

void SceneXMLParser::makeStreetLamp(GameObject* lamp)
{
    // The light list is looked up only after joining Light; a lamp without one only logs a warning
    // and is still registered with WorldManager below.
    join(lamp, "SceneNode");
    join(lamp, "Light");
    if (lamp->attributeExists(AttrLightList)) {
        struct LampLight
        {
            const char* name;
            float height;
            float constant, linear, quadratic;
            float radius;
        };
        static const LampLight lights[] = {{"lamplight", 8.0f, 0.0f, 0.0f, 0.8f, 2.0f},
                                           {"lamplight2", 4.0f, 0.0f, -0.5f, 1.6f, 4.0f},
                                           {"lamplight3", 2.0f, 0.0f, -0.7834f, 0.9f, 6.0f}};
        LightList* list = lamp->getAttribute<LightList*>(AttrLightList);
        // The three lights are added under the loader's Lights phase timing and all start
        // disabled.
        loader_->timed(LevelLoadPhase::Lights, [&] {
            for (const LampLight& spec : lights) {
                WHLight* light = list->addLightToSceneNode(spec.name, Ogre::Quaternion::IDENTITY,
                                                           Ogre::Vector3(0, spec.height, 4.5f));
                light->setAttenuation(spec.constant, spec.linear, spec.quadratic);
                light->setRadius(spec.radius);
                light->setEnabled(false);
            }
        });
    } else {
        writeProgramLog("WARNING: the street lamp " + std::to_string(lamp->getID()) +
                        " has no light list");
    }
    WorldManager::getSingleton().addStreetLamp(lamp);
}

void SceneXMLParser::makeTree(GameObject* tree)
{
    // Mesh is joined here so the tree's entity can be looked up; both a missing attribute and a
    // null entity leave the render queue group unchanged.
    join(tree, "SceneNode");
    join(tree, "Mesh");
    if (tree->attributeExists(AttrEntity))
        if (Ogre::Entity* entity = tree->getAttribute<Ogre::Entity*>(AttrEntity))
            entity->setRenderQueueGroup(100);
}

void SceneXMLParser::applyCollisionRule(const XmlElement& property, const XmlElement& userData,
                                        GameObject* object)
{
    // A building's collision comes from its collision shape companion, so its own "collision_type"
    // is ignored; the check reads the "groups" property whatever its position in the userData.
    if (getUserDataValue(userData, "groups", "STRING") == "building")
        return;
    const std::string keyword = property.attribute("data");
    int type = 0;
    int collidesWith = 0;
    // "none" leaves type and mask at 0 but still adds the Mesh and Physics components.
    if (keyword == "static") {
        type = COLLISION_STATIC;
        collidesWith = StaticCollidesWith;
    } else if (keyword == "item") {
        type = COLLISION_ITEM;
        collidesWith = ItemCollidesWith;
    } else if (keyword == "prop") {
        type = COLLISION_PROP;
        collidesWith = PropCollidesWith;
    } else if (keyword != "none") {
        // Any keyword besides static, item, prop and none is reported through property.fail with
        // its location.
        property.fail("Unknown collision type '" + keyword + "'");
    }
    addComponent("Mesh");
    addComponent("Physics");
    object->setAttribute(AttrCollisionType, type, false);
    object->setAttribute(AttrCollidesWith, collidesWith, false);
}

void SceneXMLParser::applyObjectTypeRule(const XmlElement& property, const XmlElement& userData,
                                         GameObject* object)
{
    const std::string kind = property.attribute("data");
    if (kind == "general") {
        object->setAttribute(AttrObjectType, static_cast<int>(OBJECT_GENERAL), false);
    } else if (kind == "spawnpoint") {
        object->setAttribute(AttrObjectType, static_cast<int>(OBJECT_SPAWNPOINT), false);
        addComponent("Spawn");
        // A node without "spawn_list" uses "General", so the script function called is
        // "SpawnList_General".
        std::string list = getUserDataValue(userData, "spawn_list", "STRING");
        if (list.empty())
            list = "General";
        object->setAttribute(AttrSpawnList, list, false);
        if (ScriptManager* scripts = ScriptManager::getSingleton())
            scripts->callFunction("SpawnList_" + list, object);
        else
            writeProgramLog("ERROR: no script host to call 'SpawnList_" + list + "'");
    } else if (kind == "hero") {
        // The object with id 0 is taken as the hero; the node only moves it and is never kept as
        // an object itself.
        GameObject* hero = objects_->findObject(0);
        if (!hero) {
            writeProgramLog("ERROR: " + where(property) + ": there is no hero to place");
        } else {
            Ogre::Vector3 position;
            Ogre::Quaternion orientation;
            placementOf(object, property, position, orientation);
            hero->setAttribute(AttrPosition, position, true);
            hero->setAttribute(AttrOrientation, orientation, true);
        }
        // The node's object is deleted even when no hero exists; parseUserData then stops reading
        // the node's remaining properties.
        objects_->deleteObject(object->getID(), true);
    }
}

void SceneXMLParser::readDistributorSettings(const XmlElement& userData,
                                             DistributorSettings& settings)
{
    // Properties with other names are ignored; later duplicates of a name overwrite earlier ones.
    for (const XmlElement& property : userData.requireChildren()) {
        const std::string name = property.attribute("name");
        const std::string data = property.attribute("data");
        if (name == "rotX")
            settings.rotationLimits.x = LevelXml::number(property, "data");
        else if (name == "rotY")
            settings.rotationLimits.y = LevelXml::number(property, "data");
        else if (name == "rotZ")
            settings.rotationLimits.z = LevelXml::number(property, "data");
        else if (name == "dimX")
            settings.extentX = LevelXml::size(property, "data");
        else if (name == "dimZ")
            settings.extentZ = LevelXml::size(property, "data");
        else if (name == "mindistance")
            settings.minimumDistance = LevelXml::number(property, "data");
        else if (name == "object_count")
            settings.objectCount =
                LevelXml::count(property, "data", DistributorSettings::MaxObjectCount);
        else if (name == "object_density")
            settings.objectDensity = LevelXml::number(property, "data");
        else if (name == "distributed_type")
            settings.group = data;
    }
}

void SceneXMLParser::createEntityObject(const XmlElement& node)
{
    DistributorSettings settings;
    // Only the children named position, quaternion and userData are read, each overwriting earlier
    // settings of the same kind.
    for (const XmlElement& child : node.requireChildren()) {
        const std::string name = child.name();
        if (name == "position")
            settings.position = readVector3(child);
        else if (name == "quaternion")
            settings.orientation = readQuaternion(child);
        else if (name == "userData")
            readDistributorSettings(child, settings);
    }
    // A group without meshes only logs a warning and places nothing, unlike the "groups" rule,
    // which throws.
    if (!loader_->getRandomMeshData(settings.group)) {
        writeProgramLog("WARNING: " + where(node) + ": no meshes in group '" + settings.group +
                        "', nothing distributed");
        return;
    }

    int count = settings.objectCount;
    // A non-negative density overrides "object_count": density 0.1 on extents 8 by 5 gives
    // trunc(4.0) = 4 objects, and density 0.3 gives 12, capped to 10.
    if (settings.objectDensity >= 0.0f) {
        const double wanted = std::trunc(static_cast<double>(settings.objectDensity) *
                                         settings.extentX * settings.extentZ);
        count = static_cast<int>(std::max(0.0, std::min(wanted, 10.0)));
    }

    struct Placed
    {
        Ogre::Vector3 offset;
        Ogre::Vector3 angles;
    };
    std::vector<Placed> placed;
    for (int i = 0; i < count; ++i) {
        bool accepted = false;
        Ogre::Vector3 candidate;
        // Each object gets up to 100 random offsets within the extents around the node, with x in
        // [-extentX/2, extentX/2]; an offset closer than minimumDistance to any already placed one
        // is rejected.
        for (int attempt = 0; attempt < 100 && !accepted; ++attempt) {
            candidate = Ogre::Vector3(Ogre::Math::SymmetricRandom() * settings.extentX * 0.5f, 0,
                                      Ogre::Math::SymmetricRandom() * settings.extentZ * 0.5f);
            accepted = true;
            for (const Placed& other : placed)
                if (candidate.distance(other.offset) < settings.minimumDistance)
                    accepted = false;
        }
        // When all 100 attempts fail, placing stops, so fewer than count objects may be created.
        if (!accepted)
            break;
        // Each angle lies within plus or minus its rotation limit and is used as radians below.
        const Ogre::Vector3 angles(Ogre::Math::SymmetricRandom() * settings.rotationLimits.x,
                                   Ogre::Math::SymmetricRandom() * settings.rotationLimits.y,
                                   Ogre::Math::SymmetricRandom() * settings.rotationLimits.z);
        placed.push_back({candidate, angles});
    }

    for (const Placed& one : placed) {
        // The offset is turned by the node's orientation and moved to its position, but the
        // object's own orientation is only its random angles.
        const Ogre::Vector3 position = settings.orientation * one.offset + settings.position;
        Ogre::Matrix3 rotation;
        rotation.FromEulerAnglesXYZ(Ogre::Radian(one.angles.x), Ogre::Radian(one.angles.y),
                                    Ogre::Radian(one.angles.z));
        const Ogre::Quaternion orientation(rotation);
        // Each object draws its own random mesh record from the group, so a group mixes meshes
        // across the placed objects.
        MeshData* record = loader_->getRandomMeshData(settings.group);

        GameObject* object = objects_->createObject();
        object->setAttribute(AttrObjectType, static_cast<int>(OBJECT_GENERAL), false);
        object->setAttribute(AttrPosition, position, false);
        object->setAttribute(AttrOrientation, orientation, false);
        object->setAttribute(AttrScaling, Ogre::Vector3::UNIT_SCALE, false);
        object->setAttribute(AttrMeshName, record->meshFile, false);
        object->setAttribute(AttrObjectType, record->objectType, false);
        object->setAttribute(AttrCollisionType, static_cast<int>(record->collisionFlags), false);
        object->setAttribute(AttrPhysicsMass, record->mass, false);
        object->setAttribute(AttrMeshGroup, settings.group, false);
        // The collision mask follows the record's flags through distributedCollidesWith rather
        // than any "collision_type" property.
        object->setAttribute(AttrCollidesWith, distributedCollidesWith(record->collisionFlags),
                             false);
        for (const char* component : {"SceneNode", "Mesh", "Physics"})
            join(object, component);
    }
}

} // namespace Wyrmhollow
