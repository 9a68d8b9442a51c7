// Level files read into game objects and the rules of their properties.
#include "core/ComponentManager.h"
#include "core/GameComponent.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "platform/XmlDocument.h"
#include "platform/XmlError.h"
#include "tests/level/LevelFixture.h"
#include "world/Interaction.h"
#include "world/InteractionList.h"
#include "world/LevelLoader.h"
#include "world/SceneXMLParser.h"

#include <OgreException.h>
#include <OgreFrameListener.h>

#include <map>

#include <gtest/gtest.h>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::LevelFixture;

namespace {

// Lua hooks the loader looks up by name: Create_<item> builds an item object (Create_Nothing
// returns nil), and SpawnList_<list> receives each spawn point object. Create_Droppoint and both
// spawn list hooks append to calls, and callText joins those entries with spaces, so one string
// shows which hooks ran and in what order.
const char* const Scripts = R"(
calls = {}
function Create_Medkit()
  local o = ObjectManager.instance:createObject()
  o:setString(enum.AttrMeshName, "medkit.mesh")
  return o
end
function Create_Droppoint()
  table.insert(calls, "droppoint")
  return ObjectManager.instance:createObject()
end
function Create_Nothing() return nil end
function SpawnList_General(o) table.insert(calls, "General#" .. o:getID()) end
function SpawnList_Night(o) table.insert(calls, "Night#" .. o:getID()) end
function callText() return table.concat(calls, " ") end
)";

// Content file the level draws meshes from, keyed by each node's groups property. The tests rely
// on it holding a building, house_07, with a door and a collision shape whose names extend its
// mesh name; a shed, house_09, with a collision shape but no door; and bushes whose collision type
// is prop and mass 2.
const char* const Content = R"(<scene><nodes>
  <node><entity meshFile="house_07.mesh"/><userData>
    <property name="groups" type="STRING" data="building"/>
    <property name="mass" type="FLOAT" data="0"/></userData></node>
  <node><entity meshFile="house_07_door.mesh"/><userData>
    <property name="groups" type="STRING" data="door"/>
    <property name="object_type" type="STRING" data="door"/></userData></node>
  <node><entity meshFile="house_07_colshape.mesh"/><userData>
    <property name="groups" type="STRING" data="collisionshape"/></userData></node>
  <node><entity meshFile="house_09.mesh"/><userData>
    <property name="groups" type="STRING" data="shed"/></userData></node>
  <node><entity meshFile="house_09_colshape.mesh"/><userData>
    <property name="groups" type="STRING" data="collisionshape"/></userData></node>
  <node><entity meshFile="bush.mesh"/><userData>
    <property name="groups" type="STRING" data="bushes"/>
    <property name="collision_type" type="STRING" data="prop"/>
    <property name="mass" type="FLOAT" data="2"/></userData></node>
</nodes></scene>)";

// Every node gets the same name; tooltip text comes from the entity's name attribute instead, as
// the first LevelLoad test checks.
std::string node(const std::string& children)
{
    return "<node name=\"n\">" + children + "</node>\n";
}

std::string level(const std::string& nodes)
{
    return "<scene><nodes>\n" + nodes + "</nodes></scene>\n";
}

std::string property(const std::string& name, const std::string& type, const std::string& data)
{
    return "<property name=\"" + name + "\" type=\"" + type + "\" data=\"" + data + "\"/>";
}

std::string userData(const std::string& properties)
{
    return "<userData>" + properties + "</userData>";
}

class LevelLoad : public ::testing::Test
{
protected:
    // The fixture writes Scripts before any test body runs, so the hooks exist for every load.
    LevelLoad() : fixture(Scripts) {}

    // Makes the hero (id 0) and loads the level text with the standard content.
    void load(const std::string& levelText)
    {
        // Because the hero comes first, level objects are numbered from 1 in the order the loader
        // creates them, and tests address them by those ids.
        hero = ObjectManager::getSingleton().createObject();
        // A running counter gives each load its own file names, since files from earlier loads
        // stay in the resource group.
        const std::string suffix = std::to_string(loads++) + ".xml";
        fixture.addFiles({{"level" + suffix, levelText}, {"content" + suffix, Content}});
        LevelLoader().load("level" + suffix, "content" + suffix);
    }

    GameObject* object(int id) { return ObjectManager::getSingleton().findObject(id); }

    LevelFixture fixture;
    GameObject* hero = nullptr;
    int loads = 0;
};

} // namespace

// The cases show that only a dot plus three digits right before .mesh is cut: b.01.mesh keeps its
// two digits, a name that is only the suffix loses it, and an empty name stays empty.
TEST(SceneXMLParser, CopySuffixesAreRemovedFromMeshFiles)
{
    const std::pair<const char*, const char*> names[] = {
        {"barn.012.mesh", "barn.mesh"}, {"house.mesh", "house.mesh"}, {"a.mesh", "a.mesh"},
        {".012.mesh", ".mesh"},         {"b.01.mesh", "b.01.mesh"},   {"", ""}};
    for (const auto& [file, mesh] : names)
        EXPECT_EQ(SceneXMLParser::stripCopySuffix(file), mesh) << file;
}

TEST(SceneXMLParser, QuaternionsAreReadAsWXYZMissingNumbersAreZeroAndWordsAreRefused)
{
    // The quaternion x=0 y=1 z=0 w=0 is a half turn about Y, so it maps UNIT_X onto
    // NEGATIVE_UNIT_X within 1e-5.
    XmlDocument document = XmlDocument::parse(
        R"(<r><quaternion x="0" y="1" z="0" w="0"/><position x="1" z=""/>
           <c r="0.5" g="2" />
           <position x="1" y="nan" z="0"/>
           <c r="0.5" g="green" b="2"/></r>)",
        "q.xml");
    const XmlElement root = document.root("r");
    const Ogre::Vector3 turned =
        SceneXMLParser::readQuaternion(root.firstChild("quaternion")) * Ogre::Vector3::UNIT_X;
    EXPECT_TRUE(turned.positionEquals(Ogre::Vector3::NEGATIVE_UNIT_X, 1e-5f)) << turned;
    const std::vector<XmlElement> positions = root.children("position");
    const std::vector<XmlElement> colours = root.children("c");
    // y is missing and z is empty, and both read as 0.
    EXPECT_EQ(SceneXMLParser::readVector3(positions[0]), Ogre::Vector3(1, 0, 0));
    // b is missing and reads as 0, alpha defaults to 1, and g=2 is kept above 1.
    EXPECT_EQ(SceneXMLParser::readColour(colours[0]), Ogre::ColourValue(0.5f, 2, 0, 1));
    // A word where a number belongs throws XmlError instead of reading as zero, whether it is nan
    // or green.
    EXPECT_THROW(SceneXMLParser::readVector3(positions[1]), XmlError);
    EXPECT_THROW(SceneXMLParser::readColour(colours[1]), XmlError);
}

// splitList drops only a trailing empty item: "a;" gives one item, while empty input still gives
// one empty item and leading or doubled semicolons keep their empty items.
TEST(SceneXMLParser, ListsAreCutAtEverySemicolon)
{
    const std::pair<const char*, std::vector<std::string>> lists[] = {
        {"Zombie", {"Zombie"}}, {"a;b", {"a", "b"}}, {"a;;b", {"a", "", "b"}},
        {"a;", {"a"}},          {"", {""}},          {";a", {"", "a"}}};
    for (const auto& [text, items] : lists)
        EXPECT_EQ(SceneXMLParser::splitList(text), items) << text;
}

TEST_F(LevelLoad, NodesBecomeObjectsInFileOrderWithMeshNamesAndPlacement)
{
    // Two nodes with an <other/> element between them; the element makes no object, so ids stop at
    // 2.
    load(level(node(R"(<position x="1" y="2" z="3"/><quaternion x="0" y="1" z="0" w="0"/>)"
                    R"(<scale x="4" y="4" z="4"/><entity name="Old barn" meshFile="barn.012.mesh"/>)") +
               "<other/>\n" + node(R"(<position x="5" y="0" z="5"/>)")));
    GameObject* barn = object(1);
    ASSERT_NE(barn, nullptr);
    EXPECT_EQ(barn->getAttribute<Ogre::Vector3>(AttrPosition), Ogre::Vector3(1, 2, 3));
    // Ogre::Quaternion takes w first, so (0, 0, 1, 0) is the file's x=0 y=1 z=0 w=0.
    EXPECT_EQ(barn->getAttribute<Ogre::Quaternion>(AttrOrientation), Ogre::Quaternion(0, 0, 1, 0));
    EXPECT_EQ(barn->getAttribute<std::string>(AttrMeshName), "barn.mesh");
    EXPECT_EQ(barn->getAttribute<std::string>(AttrTooltipText), "Old barn");
    // The scale element of 4 leaves no scaling attribute on the object.
    EXPECT_FALSE(barn->attributeExists(AttrScaling));
    ASSERT_NE(object(2), nullptr);
    EXPECT_EQ(object(3), nullptr);
    // Both nodes get a scene node, only the one with an entity gets a mesh, and neither has a
    // property that brings physics.
    EXPECT_EQ(fixture.joined("SceneNode"), (std::vector<int>{1, 2}));
    EXPECT_EQ(fixture.joined("Mesh"), (std::vector<int>{1}));
    EXPECT_TRUE(fixture.joined("Physics").empty());
}

TEST_F(LevelLoad, AnEmptyLevelNameLoadsNothingNotEvenTheContent)
{
    // The loader is used directly, so no hero exists and the id list must be empty; the missing
    // content file raises nothing because nothing is loaded for an empty level name.
    LevelLoader loader;
    EXPECT_NO_THROW(loader.load("", "missing-content.xml"));
    EXPECT_TRUE(loader.meshGroups().groups().empty());
    EXPECT_TRUE(ObjectManager::getSingleton().getObjectIds().empty());
}

TEST_F(LevelLoad, AnItemWinsOverADropPointAndIsDroppedByTheHero)
{
    const std::string position = R"(<position x="0" y="0" z="0"/>)";
    // Node 1 is both a drop point and an item and becomes only the medkit, so Create_Droppoint
    // runs once, for node 2. Node 3's hook returns nil and makes nothing, so the plain node 4 gets
    // id 3.
    load(level(node(position + userData(property("object_type", "STRING", "droppoint") +
                                        property("item", "STRING", "Medkit"))) +
               node(position + userData(property("object_type", "STRING", "droppoint"))) +
               node(position + userData(property("item", "STRING", "Nothing"))) +
               node(position)));
    GameObject* medkit = object(1);
    ASSERT_NE(medkit, nullptr);
    EXPECT_EQ(medkit->getAttribute<std::string>(AttrMeshName), "medkit.mesh");
    InteractionList* interactions = medkit->getAttribute<InteractionList*>(AttrInteractionList);
    // The item carries exactly one interaction, a Drop from the hero, id 0, to the item itself.
    ASSERT_EQ(interactions->size(), 1);
    const Interaction* drop = interactions->get(0);
    EXPECT_EQ(drop->getAction(), "Drop");
    EXPECT_EQ(drop->getSource(), hero);
    EXPECT_EQ(drop->getTarget(), medkit);
    EXPECT_EQ(fixture.lua("callText()"), "droppoint");
    // The failed item makes nothing and the level goes on.
    EXPECT_EQ(fixture.joined("Physics"), (std::vector<int>{1, 2}));
    EXPECT_EQ(fixture.joined("SceneNode"), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(fixture.gameLog().containsText("no object for the item 'Nothing'"));
}

TEST_F(LevelLoad, TheHeroRuleMovesObjectZeroWhateverTheChildOrder)
{
    // userData comes before position here, yet the hero still gets the position and the quarter
    // turn about Y that follow it.
    load(level(node(userData(property("object_type", "STRING", "hero")) +
                    R"(<position x="7" y="1" z="-3"/><quaternion x="0" y="0.7071068" z="0" w="0.7071068"/>)")));
    EXPECT_EQ(hero->getAttribute<Ogre::Vector3>(AttrPosition), Ogre::Vector3(7, 1, -3));
    EXPECT_TRUE(hero->getAttribute<Ogre::Quaternion>(AttrOrientation)
                    .equals(Ogre::Quaternion(0.7071068f, 0, 0.7071068f, 0), Ogre::Radian(1e-4f)));
    // The hero node's own object, id 1, is only marked for deletion and survives until deferred
    // deletions are processed.
    ASSERT_NE(object(1), nullptr); // deferred
    ObjectManager::getSingleton().processDeferredDeletions(Ogre::FrameEvent());
    EXPECT_EQ(object(1), nullptr);
}

TEST_F(LevelLoad, AHeroNodeWithoutPlacementUsesTheOriginAndSaysSo)
{
    load(level(node(userData(property("object_type", "STRING", "hero")))));
    EXPECT_EQ(hero->getAttribute<Ogre::Vector3>(AttrPosition), Ogre::Vector3::ZERO);
    EXPECT_EQ(hero->getAttribute<Ogre::Quaternion>(AttrOrientation), Ogre::Quaternion::IDENTITY);
    EXPECT_TRUE(fixture.gameLog().containsText("no position, the origin is used"));
}

TEST_F(LevelLoad, BuildingsGetTheirDoorAndCollisionShapeAndIgnoreCollisionTypes)
{
    // The node asks for the building group and a prop collision type; the group supplies
    // house_07.mesh and brings its door and collision shape as objects 2 and 3, while the keyword
    // is dropped, leaving no collides-with mask on the building.
    load(level(node(userData(property("groups", "STRING", "building") +
                             property("collision_type", "STRING", "prop")) +
                    R"(<position x="10" y="0" z="20"/><quaternion x="0" y="1" z="0" w="0"/>)")));
    GameObject* building = object(1);
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->getAttribute<std::string>(AttrMeshName), "house_07.mesh");
    EXPECT_EQ(building->getAttribute<std::string>(AttrMeshGroup), "building");
    EXPECT_TRUE(building->getAttribute<bool>(AttrPhysicsUseAccurateShape));
    EXPECT_TRUE(building->getAttribute<bool>(AttrMeshVisible));
    EXPECT_FALSE(building->attributeExists(AttrCollidesWith));

    struct Companion
    {
        int id;
        const char* mesh;
        int objectType, collisionType, collidesWith;
    };
    // Both companions copy the building node's position and orientation and are hidden; their type
    // and mask values are compared exactly as given.
    const Companion companions[] = {{2, "house_07_door.mesh", 128, 8, 32},
                                    {3, "house_07_colshape.mesh", 1024, 4096, 3872}};
    for (const Companion& c : companions) {
        GameObject* made = object(c.id);
        ASSERT_NE(made, nullptr) << c.mesh;
        EXPECT_EQ(made->getAttribute<std::string>(AttrMeshName), c.mesh);
        EXPECT_EQ(made->getAttribute<int>(AttrObjectType), c.objectType) << c.mesh;
        EXPECT_EQ(made->getAttribute<int>(AttrCollisionType), c.collisionType) << c.mesh;
        EXPECT_EQ(made->getAttribute<int>(AttrCollidesWith), c.collidesWith) << c.mesh;
        EXPECT_EQ(made->getAttribute<Ogre::Vector3>(AttrPosition), Ogre::Vector3(10, 0, 20));
        EXPECT_EQ(made->getAttribute<Ogre::Quaternion>(AttrOrientation),
                  Ogre::Quaternion(0, 0, 1, 0));
        EXPECT_FALSE(made->getAttribute<bool>(AttrMeshVisible));
    }
    // Only the collision shape is tied to the building as its physics parent; the door has none.
    EXPECT_EQ(object(3)->getAttribute<GameObject*>(AttrPhysicsParentObject), building);
    EXPECT_FALSE(object(2)->attributeExists(AttrPhysicsParentObject));
    // Companions join at once, the building when its node is done.
    EXPECT_EQ(fixture.joined("Physics"), (std::vector<int>{3, 2}));
    EXPECT_EQ(fixture.joined("Mesh"), (std::vector<int>{3, 2, 1}));
}

TEST_F(LevelLoad, AMissingCompanionIsSkippedAndLogged)
{
    // The entity's mesh house_09.001.mesh loses its copy suffix and replaces the group's house_07,
    // and the companions are sought from house_09: its collision shape exists in the content, its
    // door does not, so object 3 is never made.
    load(level(node(R"(<position x="0" y="0" z="0"/><quaternion x="0" y="0" z="0" w="1"/>)"
                    R"(<entity name="Shed" meshFile="house_09.001.mesh"/>)" +
                    userData(property("groups", "STRING", "building")))));
    EXPECT_EQ(object(1)->getAttribute<std::string>(AttrMeshName), "house_09.mesh");
    ASSERT_NE(object(2), nullptr);
    EXPECT_EQ(object(2)->getAttribute<std::string>(AttrMeshName), "house_09_colshape.mesh");
    EXPECT_EQ(object(3), nullptr);
    EXPECT_TRUE(fixture.gameLog().containsText("no door house_09_door.mesh in group door"));
}

TEST_F(LevelLoad, CollisionKeywordsSetTypeAndMask)
{
    // Each keyword maps to a fixed type and mask; none gives zero for both, yet that node still
    // joins Physics along with the other three.
    const std::tuple<const char*, int, int> keywords[] = {
        {"static", 4096, 12271}, {"none", 0, 0}, {"item", 8192, 4608}, {"prop", 512, 16383}};
    std::string nodes;
    for (const auto& [keyword, type, mask] : keywords)
        nodes += node(R"(<position x="0" y="0" z="0"/>)" +
                      userData(property("collision_type", "STRING", keyword)));
    load(level(nodes));
    // Nodes were written in keyword order, so ids 1 to 4 follow the array.
    int id = 1;
    for (const auto& [keyword, type, mask] : keywords) {
        EXPECT_EQ(object(id)->getAttribute<int>(AttrCollisionType), type) << keyword;
        EXPECT_EQ(object(id)->getAttribute<int>(AttrCollidesWith), mask) << keyword;
        ++id;
    }
    EXPECT_EQ(fixture.joined("Physics"), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(LevelLoad, StructuralErrorsNameTheFileAndRow)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // An expected value of level.xml only means the file name is checked; the last case puts its
    // unknown collision keyword, metal, after two newlines, so the message must also say row 3.
    const Case cases[] = {
        {"<scene><nodes>\n<node/></nodes></scene>", "level.xml"},
        {"<scene>\n<nodes/></scene>", "level.xml"},
        {"<world><nodes><node><position/></node></nodes></world>", "level.xml"},
        {"<scene><stuff/></scene>", "level.xml"},
        {"<scene><nodes><node><userData/></node></nodes></scene>", "level.xml"},
        {"<scene><nodes><node><light/></node></nodes></scene>", "level.xml"},
        {"<scene><nodes><node><position x=\"1\"></node></nodes></scene>", "level.xml"},
        {"<scene><nodes><node>\n\n<userData>" 
         "<property name=\"collision_type\" type=\"STRING\" data=\"metal\"/></userData></node></nodes></scene>",
         "row 3"},
    };
    int round = 0;
    for (const Case& c : cases) {
        // name and content share round, which advances only on the next line, so each case gets
        // its own pair of files and the message is matched against this case's file name.
        const std::string name = "bad" + std::to_string(round) + ".xml";
        const std::string content = "content-bad" + std::to_string(round++) + ".xml";
        fixture.addFiles({{name, c.text}, {content, Content}});
        try {
            LevelLoader().load(name, content);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const XmlError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
            if (std::string(c.expected) != "level.xml")
                EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    // A level file missing from the group fails with Ogre::Exception from SceneXMLParser rather
    // than XmlError, so it is caught separately.
    fixture.addFiles({{"content-last.xml", Content}});
    try {
        LevelLoader().load("absent.xml", "content-last.xml");
        ADD_FAILURE() << "no error";
    } catch (const Ogre::Exception& e) {
        EXPECT_EQ(e.getDescription(), "Could not find file absent.xml");
        EXPECT_EQ(e.getSource(), "SceneXMLParser");
    }
}

TEST_F(LevelLoad, AGroupTheContentLacksEndsTheLoad)
{
    // A node naming a group absent from the content throws and ends the whole load, unlike a
    // distributor's missing group, which is only logged.
    try {
        load(level(node(R"(<position x="0" y="0" z="0"/>)" +
                        userData(property("groups", "STRING", "lamps")))));
        ADD_FAILURE() << "no error";
    } catch (const Ogre::Exception& e) {
        EXPECT_EQ(e.getDescription(), "There was no meshes in group lamps!");
    }
}

TEST_F(LevelLoad, OneOfSeveralGroupsIsDrawnAndAnEntityKeepsItsMesh)
{
    // Queued values feed Ogre::Math's random calls during this load; with them the first node
    // lands on bushes, the second of its two groups.
    fixture.random.values = {0.99f, 0.0f};
    load(level(node(R"(<position x="0" y="0" z="0"/>)" +
                    userData(property("groups", "STRING", "door;bushes"))) +
               node(R"(<position x="0" y="0" z="0"/><entity name="x" meshFile="own.mesh"/>)" +
                    userData(property("groups", "STRING", "bushes")))));
    // The drawn group brings its content node's mesh, collision type and mass 2.
    EXPECT_EQ(object(1)->getAttribute<std::string>(AttrMeshName), "bush.mesh");
    EXPECT_EQ(object(1)->getAttribute<std::string>(AttrMeshGroup), "bushes");
    EXPECT_EQ(object(1)->getAttribute<int>(AttrCollisionType), 512);
    EXPECT_FLOAT_EQ(object(1)->getAttribute<float>(AttrPhysicsMass), 2.0f);
    // The second node's entity keeps own.mesh and records the group name, but takes no collision
    // type from the group.
    EXPECT_EQ(object(2)->getAttribute<std::string>(AttrMeshName), "own.mesh");
    EXPECT_EQ(object(2)->getAttribute<std::string>(AttrMeshGroup), "bushes");
    EXPECT_FALSE(object(2)->attributeExists(AttrCollisionType));
}

TEST_F(LevelLoad, SpawnPointsCallTheirListHookAndKeepTheirSettings)
{
    const std::string position = R"(<position x="0" y="0" z="0"/>)";
    // spawntypes appears twice and the later Crawler replaces Zombie;Runner. The first node names
    // no spawn list and goes to SpawnList_General, the second to Night, and callText shows them in
    // node order with their ids.
    load(level(node(position + userData(property("object_type", "STRING", "spawnpoint") +
                                        property("spawntypes", "STRING", "Zombie;Runner") +
                                        property("spawntypes", "STRING", "Crawler") +
                                        property("spawn_id", "STRING", "Phobic Highway") +
                                        property("dimX", "FLOAT", "12") +
                                        property("dimZ", "FLOAT", "6") +
                                        property("enabledRadius", "FLOAT", "40"))) +
               node(position + userData(property("spawn_list", "STRING", "Night") +
                                        property("object_type", "STRING", "spawnpoint")))));
    EXPECT_EQ(fixture.lua("callText()"), "General#1 Night#2");
    GameObject* first = object(1);
    EXPECT_EQ(first->getAttribute<int>(AttrObjectType), 256);
    EXPECT_EQ(*first->getAttribute<std::vector<std::string>*>(AttrSpawnTypes),
              (std::vector<std::string>{"Crawler"}));
    EXPECT_EQ(first->getAttribute<std::string>(AttrSpawnId), "Phobic Highway");
    EXPECT_FLOAT_EQ(first->getAttribute<float>(AttrSpawnDimensionX), 12.0f);
    EXPECT_FLOAT_EQ(first->getAttribute<float>(AttrSpawnEnabledRadius), 40.0f);
    // Both spawn points list the Spawn component first among their components.
    for (int id : {1, 2}) {
        std::vector<GameComponent*> joined;
        ComponentManager::getSingleton().getComponentsOfObject(object(id), joined);
        ASSERT_FALSE(joined.empty());
        EXPECT_EQ(joined.front()->getName(), "Spawn");
    }
}

// Mended: the list was made for any node and only a spawn point's component
// frees it, so a node that is no spawn point leaked it.
TEST_F(LevelLoad, SpawnTypesOfANodeThatIsNoSpawnPointAreIgnored)
{
    // spawntypes is given before object_type here, and the node still ends without the attribute
    // and with a log line.
    load(level(node(R"(<position x="0" y="0" z="0"/>)" +
                    userData(property("spawntypes", "STRING", "Zombie;Runner") +
                             property("object_type", "STRING", "general")))));
    EXPECT_FALSE(object(1)->attributeExists(AttrSpawnTypes));
    EXPECT_TRUE(fixture.gameLog().containsText("spawntypes on an object that is not a spawn point, ignored"));
}

TEST_F(LevelLoad, DistributorsScatterByDensityAndStopWhenCrowded)
{
    struct Case
    {
        std::string settings;
        std::size_t made;
    };
    // Each distributor node scatters bushes of the given group around its own position.
    auto distributor = [](const std::string& settings) {
        return property("object_type", "STRING", "rnd_distributor") +
               property("distributed_type", "STRING", "bushes") + settings;
    };
    // 16 by 16 at density 0.03125 gives 256 × 0.03125 = 8 bushes, while 0.0625 on the same area is
    // expected to give 10. object_count 010 counts as 10 only with density -1, and with no density
    // it makes none. mindistance 100 on a 4 by 4 area leaves room for one.
    const Case cases[] = {
        {property("dimX", "FLOAT", "16") + property("dimZ", "FLOAT", "16") +
             property("object_density", "FLOAT", "0.0625"),
         10},
        {property("dimX", "FLOAT", "16") + property("dimZ", "FLOAT", "16") +
             property("object_density", "FLOAT", "0.03125"),
         8},
        {property("object_count", "INT", "010") + property("dimX", "FLOAT", "100") +
             property("dimZ", "FLOAT", "100"),
         0},
        {property("object_count", "INT", "010") + property("object_density", "FLOAT", "-1") +
             property("dimX", "FLOAT", "100") + property("dimZ", "FLOAT", "100"),
         10},
        {property("dimX", "FLOAT", "4") + property("dimZ", "FLOAT", "4") +
             property("mindistance", "FLOAT", "100") + property("object_density", "FLOAT", "0.5"),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // Every object and queued value is cleared first, so the counts of one case do not carry
        // into the next; load then makes a new hero, and the check below skips id 0 as that hero.
        ObjectManager::getSingleton().deleteAllObjects();
        fixture.random.values.clear();
        load(level(node(R"(<position x="100" y="0" z="50"/>)" + userData(distributor(c.settings)))));
        const std::vector<int> ids = ObjectManager::getSingleton().getObjectIds();
        ASSERT_EQ(ids.size(), c.made + 1); // and the hero
        for (int id : ids) {
            if (id == 0)
                continue;
            GameObject* bush = object(id);
            EXPECT_EQ(bush->getAttribute<std::string>(AttrMeshName), "bush.mesh");
            // 16383 is the mask the prop keyword gives, matching the bushes' collision type in the
            // content.
            EXPECT_EQ(bush->getAttribute<int>(AttrCollidesWith), 16383);
            EXPECT_EQ(bush->getAttribute<Ogre::Vector3>(AttrScaling), Ogre::Vector3::UNIT_SCALE);
            const Ogre::Vector3 at = bush->getAttribute<Ogre::Vector3>(AttrPosition);
            // Positions stay within 50 of the node's x=100, z=50 on both axes, even where dimX and
            // dimZ are 100.
            EXPECT_LE(std::abs(at.x - 100), 50.0f);
            EXPECT_LE(std::abs(at.z - 50), 50.0f);
        }
    }
}

TEST_F(LevelLoad, ADistributorOfAMissingGroupIsSkippedAndLogged)
{
    // The node has no position and a group the content lacks; the distributor is skipped and only
    // the hero, id 0, remains.
    load(level(node(userData(property("object_type", "STRING", "rnd_distributor") +
                             property("distributed_type", "STRING", "flowers") +
                             property("object_density", "FLOAT", "1") +
                             property("dimX", "FLOAT", "2") + property("dimZ", "FLOAT", "2")))));
    EXPECT_EQ(ObjectManager::getSingleton().getObjectIds(), (std::vector<int>{0}));
    EXPECT_TRUE(fixture.gameLog().containsText("no meshes in group 'flowers'"));
}

TEST_F(LevelLoad, APhaseTimerHearsBothFilesAndEveryMeshPhysicsAndLightRegistration)
{
    // Four nodes: a building that brings two companions, a static crate, a light, and a 4 by 1
    // distributor at density 0.5, giving 4 × 1 × 0.5 = 2 bushes.
    const std::string text = level(
        node(userData(property("groups", "STRING", "building"))) +
        node(R"(<entity name="Crate" meshFile="crate.mesh"/>)" +
             userData(property("collision_type", "STRING", "static"))) +
        node(R"(<light><colourDiffuse r="1" g="1" b="1"/></light>)") +
        node(userData(property("object_type", "STRING", "rnd_distributor") +
                      property("distributed_type", "STRING", "bushes") +
                      property("object_density", "FLOAT", "0.5") + property("dimX", "FLOAT", "4") +
                      property("dimZ", "FLOAT", "1"))));
    fixture.addFiles({{"timed.xml", text}, {"timedcontent.xml", Content}});
    // load() is bypassed to attach a phase timer, so the hero is made here by hand and keeps id 0.
    hero = ObjectManager::getSingleton().createObject();
    std::map<LevelLoadPhase, int> heard;
    LevelLoader loader;
    // The timer receives each phase with a non-negative duration and counts how often each phase
    // fires.
    loader.setPhaseTimer([&](LevelLoadPhase phase, double seconds) {
        EXPECT_GE(seconds, 0.0);
        ++heard[phase];
    });
    loader.load("timed.xml", "timedcontent.xml");

    // The building, its two companions, the crate and two bushes.
    ASSERT_EQ(fixture.joined("Mesh").size(), 6u);
    // Parse fires once for the level file and once for the content file.
    EXPECT_EQ(heard[LevelLoadPhase::Parse], 2);
    EXPECT_EQ(heard[LevelLoadPhase::Meshes], 6);
    // Collision shape timing fires once per Physics registration, however many that is.
    EXPECT_EQ(heard[LevelLoadPhase::CollisionShapes], int(fixture.joined("Physics").size()));
    EXPECT_EQ(heard[LevelLoadPhase::Lights], 1); // the recording component gives no light list
}
