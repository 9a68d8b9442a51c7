// Level and content files whose numbers or nesting would reach Ogre, Bullet
// or the XML parser in a state they cannot take: each is refused while it is
// read, naming the file and the row.
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "platform/XmlDocument.h"
#include "platform/XmlError.h"
#include "tests/level/LevelFixture.h"
#include "tests/support/LogCapture.h"
#include "world/LevelLoader.h"

#include <OgreException.h>

#include <gtest/gtest.h>

#include <string>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::LevelFixture;

namespace {

// The content used whenever a case leaves its content empty: one bush record in group bushes with
// mass 2, which the distributor cases draw from.
const char* const Content = R"(<scene><nodes>
  <node><entity meshFile="bush.mesh"/><userData>
    <property name="groups" type="STRING" data="bushes"/>
    <property name="mass" type="FLOAT" data="2"/></userData></node>
</nodes></scene>
)";

// A level whose second row is the one node, made of the given children.
std::string level(const std::string& children)
{
    // The scene and nodes open on row 1, the node and its children sit on row 2, and a newline
    // inside children moves what follows to row 3. The cases' expected rows depend on this.
    return "<scene><nodes>\n<node name=\"n\">" + children + "</node>\n</nodes></scene>\n";
}

std::string property(const std::string& name, const std::string& type, const std::string& data)
{
    // Wraps one property in its own userData element. It adds no newline, so the caller decides
    // which row it lands on.
    return "<userData><property name=\"" + name + "\" type=\"" + type + "\" data=\"" + data +
           "\"/></userData>";
}

// A distributor of the content's bushes whose settings follow on the third row.
std::string distributor(const std::string& settings)
{
    // The newline after distributed_type puts the settings on row 3 of the level, which is the row
    // every distributor case expects.
    return level("<position x=\"1\" y=\"2\" z=\"3\"/><userData><property name=\"object_type\" "
                 "type=\"STRING\" data=\"rnd_distributor\"/><property name=\"distributed_type\" "
                 "type=\"STRING\" data=\"bushes\"/>\n" +
                 settings + "</userData>");
}

// Settings that place object_count objects, none refused for crowding.
std::string counted(const std::string& count)
{
    return "<property name=\"object_density\" type=\"FLOAT\" data=\"-1\"/><property "
           "name=\"object_count\" type=\"INT\" data=\"" +
           count + "\"/>";
}

std::string contentMass(const std::string& mass)
{
    // The newline after the entity puts the mass property on row 3 of the content, the row every
    // content-mass case expects.
    return "<scene><nodes>\n<node><entity meshFile=\"bush.mesh\"/>\n<userData><property "
           "name=\"mass\" type=\"FLOAT\" data=\"" +
           mass + "\"/></userData></node>\n</nodes></scene>";
}

std::string deeplyNested(const std::string& outer, int depth)
{
    // Opens depth n elements on row 2 inside outer and then closes them all, giving a well-formed
    // file whose only fault is its depth.
    std::string text = "<" + outer + ">\n";
    for (int i = 0; i < depth; ++i)
        text += "<n>";
    for (int i = 0; i < depth; ++i)
        text += "</n>";
    return text + "</" + outer + ">\n";
}

struct DamagedCase
{
    const char* name;
    // An empty level means level(Placed). An empty content means the valid Content, and a
    // non-empty content makes content.xml the file the refusal must name.
    std::string level;
    std::string content;
    int row;           // of the refusal
    const char* piece; // of the refusal's text
};

// Test names carry the case's name, not its bytes.
void PrintTo(const DamagedCase& c, std::ostream* out)
{
    *out << c.name;
}

class DamagedLevelFile : public ::testing::TestWithParam<DamagedCase>
{
protected:
    DamagedLevelFile() : fixture("function Create_Hero() end") {}
    LevelFixture fixture;
};

// A position within range on the node's row. Cases add their damaged piece after it, with or
// without a newline.
const std::string Placed = R"(<position x="1" y="2" z="3"/>)";

// Joins the captured log lines, one per line, so a failed log check prints everything that was
// logged.
std::string allLines(const Wyrmhollow::Testing::LogCapture& log)
{
    std::string text;
    for (const std::string& line : log.lines())
        text += line + "\n";
    return text;
}

} // namespace

TEST_P(DamagedLevelFile, IsRefusedWithItsFileAndRowBeforeAnythingJoinsTheScene)
{
    const DamagedCase& c = GetParam();
    // Which file the refusal must name follows only from whether the case supplies its own
    // content.
    const bool contentDamaged = !c.content.empty();
    fixture.addFiles({{"level.xml", c.level.empty() ? level(Placed) : c.level},
                      {"content.xml", contentDamaged ? c.content : Content}});
    ObjectManager::getSingleton().createObject(); // the hero
    // A load that throws nothing reaches ADD_FAILURE. An exception other than XmlError escapes
    // this catch and fails the test as an error.
    try {
        LevelLoader().load("level.xml", "content.xml");
        ADD_FAILURE() << "loaded";
    } catch (const XmlError& e) {
        EXPECT_EQ(e.file(), contentDamaged ? "content.xml" : "level.xml") << e.what();
        EXPECT_EQ(e.row(), c.row) << e.what();
        // The piece only has to appear somewhere in the text, so the same check serves short and
        // long messages.
        EXPECT_NE(e.text().find(c.piece), std::string::npos) << e.what();
    }
    // Nothing may have joined the scene nodes or physics, so the refusal has to come while the
    // file is read, before any node is built.
    EXPECT_TRUE(fixture.joined("SceneNode").empty());
    EXPECT_TRUE(fixture.joined("Physics").empty());
}

// The case pairs mark the bounds. Positions of size 1000000 pass, and 1000001 fails. Counts from 0
// to 1000 pass, and 1001 fails. Radii pass at 0 and fail below it. An all-zero quaternion fails,
// and w 0.002 passes. When every quaternion component is bad, x is the one named.
// HugeRotationComponent has no newline, so it expects row 2, while ZeroQuaternion expects row 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedLevelFile,
    ::testing::Values(
        DamagedCase{"ZeroQuaternion", level(Placed + "\n<quaternion x=\"0\" y=\"0\" z=\"0\" w=\"0\"/>"), "",
                    3, "is no rotation"},
        DamagedCase{"QuaternionOfUnreadableNumbers",
                    level(Placed + "\n<quaternion x=\"nan\" y=\"-nan\" z=\"inf\" w=\"x\"/>"), "", 3,
                    "'x' is nan, not a number"},
        DamagedCase{"HugePosition", level("<position x=\"1\" y=\"1e20\" z=\"0\"/>"), "", 2,
                    "'y' is 1e20"},
        DamagedCase{"OverflowingPosition", level("<position x=\"-1e39\" y=\"0\" z=\"0\"/>"), "", 2,
                    "'x' is -1e39"},
        DamagedCase{"PositionJustOutOfRange", level("<position x=\"1000001\" y=\"0\" z=\"0\"/>"), "",
                    2, "'x' is 1000001"},
        DamagedCase{"HugeRotationComponent",
                    level(Placed + "<quaternion x=\"0\" y=\"0\" z=\"0\" w=\"3e38\"/>"), "", 2,
                    "'w' is 3e38"},
        DamagedCase{"HugeNegativeRadius",
                    level(Placed + "\n" + property("enabledRadius", "FLOAT", "-1e20")), "", 3,
                    "'data' is -1e20"},
        DamagedCase{"NegativeRadius", level(Placed + "\n" + property("disabledRadius", "FLOAT", "-5")),
                    "", 3, "not a number >= 0"},
        DamagedCase{"HugeMass", level(Placed + property("mass", "FLOAT", "1e30")), "", 2,
                    "'data' is 1e30"},
        DamagedCase{"HugeDistributorArea",
                    distributor("<property name=\"dimX\" type=\"FLOAT\" data=\"1e25\"/>"), "", 3,
                    "'data' is 1e25"},
        DamagedCase{"InfiniteDistributorArea",
                    distributor("<property name=\"dimZ\" type=\"FLOAT\" data=\"inf\"/>"), "", 3,
                    "'data' is inf, not a number"},
        DamagedCase{"HugeObjectCount", distributor(counted("2147483647")), "", 3,
                    "'data' is 2147483647, not a whole number from 0 to 1000"},
        DamagedCase{"ObjectCountJustPastItsBound", distributor(counted("1001")), "", 3,
                    "'data' is 1001, not a whole number from 0 to 1000"},
        DamagedCase{"OverflowingObjectCount", distributor(counted("4294967296")), "", 3,
                    "'data' is 4294967296, not a whole number"},
        DamagedCase{"NegativeObjectCount", distributor(counted("-5")), "", 3,
                    "'data' is -5, not a whole number"},
        DamagedCase{"WordForAnObjectCount", distributor(counted("many")), "", 3,
                    "'data' is many, not a whole number"},
        DamagedCase{"FractionForAnObjectCount", distributor(counted("2.5")), "", 3,
                    "'data' is 2.5, not a whole number"},
        DamagedCase{"WordForAPosition", level("<position x=\"1\" y=\"abc\" z=\"0\"/>"), "", 2,
                    "'y' is abc, not a number"},
        DamagedCase{"NumberFollowedByAWord",
                    level(Placed + "\n" + property("enabledRadius", "FLOAT", "12abc")), "", 3,
                    "'data' is 12abc, not a number"},
        DamagedCase{"NanRadius", level(Placed + "\n" + property("disabledRadius", "FLOAT", "nan")),
                    "", 3, "'data' is nan, not a number"},
        DamagedCase{"DeeplyNestedLevel", deeplyNested("scene", 100000), "",
                    2, "nested deeper"},
        DamagedCase{"DeeplyNestedContent", "", deeplyNested("scene", 100000), 2, "nested deeper"},
        DamagedCase{"HugeContentMass", "", contentMass("3.4e38"), 3, "'data' is 3.4e38"},
        DamagedCase{"WordForAContentMass", "", contentMass("abc"), 3, "'data' is abc, not a number"},
        DamagedCase{"NanContentMass", "", contentMass("nan"), 3, "'data' is nan, not a number"},
        DamagedCase{"InfiniteContentMass", "", contentMass("inf"), 3, "'data' is inf, not a number"}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

// A mesh group the content lacks ends the load with the exception every
// reader of it expects; the log names the file and the row it came from.
TEST(DamagedLevelFiles, AMissingMeshGroupIsLoggedWithTheFileAndRowOfItsNode)
{
    // The two newlines put the node on row 3, which the log line must name. The content holds only
    // bushes, so group building is missing.
    LevelFixture fixture;
    fixture.addFiles({{"level.xml", "<scene><nodes>\n\n<node name=\"n\">" + Placed +
                                        property("groups", "STRING", "building") +
                                        "</node>\n</nodes></scene>\n"},
                      {"content.xml", Content}});
    ObjectManager::getSingleton().createObject();
    try {
        LevelLoader().load("level.xml", "content.xml");
        ADD_FAILURE() << "loaded";
    } catch (const Ogre::Exception& e) {
        // This load throws an Ogre exception, not an XmlError, so the file and row reach only the
        // log.
        EXPECT_EQ(e.getDescription(), "There was no meshes in group building!");
    }
    EXPECT_TRUE(fixture.gameLog().containsText(
        "ERROR: level.xml row 3: There was no meshes in group building!"))
        << allLines(fixture.gameLog());
}

TEST(DamagedLevelFiles, AnUnknownContentKeywordIsLoggedWithTheFileAndRowOfItsNode)
{
    LevelFixture fixture;
    // The content's node sits on row 2, the row the log must name, and its collision keyword
    // sticky is unknown.
    fixture.addFiles({{"level.xml", level(Placed)},
                      {"content.xml", "<scene><nodes>\n<node><entity meshFile=\"a.mesh\"/><userData>"
                                      "<property name=\"collision_type\" type=\"STRING\" "
                                      "data=\"sticky\"/></userData></node>\n</nodes></scene>"}});
    ObjectManager::getSingleton().createObject();
    EXPECT_THROW(LevelLoader().load("level.xml", "content.xml"), Ogre::Exception);
    EXPECT_TRUE(fixture.gameLog().containsText("ERROR: content.xml row 2: Unknown collision type"))
        << allLines(fixture.gameLog());
}

// Numbers at the edges of the range are still read as written.
TEST(DamagedLevelFiles, NumbersWithinTheRangeAreKept)
{
    LevelFixture fixture;
    fixture.addFiles(
        {{"level.xml", level("<position x=\"-1000000\" y=\"1e6\" z=\"0.5\"/>"
                             "<quaternion x=\"0\" y=\"0\" z=\"0\" w=\"0.002\"/>" +
                             property("enabledRadius", "FLOAT", "0"))},
         {"content.xml", Content}});
    ObjectManager::getSingleton().createObject();
    // A magnitude of 1000000 on both sides, a w of 0.002 and a radius of 0 all pass, so this load
    // must not throw.
    LevelLoader().load("level.xml", "content.xml");
    // The hero took the earlier id, so the level's one node is found as object 1.
    GameObject* object = ObjectManager::getSingleton().findObject(1);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getAttribute<Ogre::Vector3>(AttrPosition), Ogre::Vector3(-1e6f, 1e6f, 0.5f));
    // Ogre's Quaternion constructor takes w first, so this is w 0.002 with x, y and z 0, as the
    // file gives it.
    EXPECT_EQ(object->getAttribute<Ogre::Quaternion>(AttrOrientation),
              Ogre::Quaternion(0.002f, 0, 0, 0));
    EXPECT_EQ(object->getAttribute<float>(AttrSpawnEnabledRadius), 0.0f);
}

// A number left out or left blank is 0, as the files have always had it.
TEST(DamagedLevelFiles, MissingAndBlankNumbersAreZero)
{
    LevelFixture fixture;
    // x is empty, y is a space, z is absent, and the radius and the content mass are blank. Each
    // reads as zero and is not refused.
    fixture.addFiles({{"level.xml", level("<position x=\"\" y=\" \"/>" +
                                          property("enabledRadius", "FLOAT", ""))},
                      {"content.xml", contentMass("")}});
    ObjectManager::getSingleton().createObject();
    LevelLoader().load("level.xml", "content.xml");
    GameObject* object = ObjectManager::getSingleton().findObject(1);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getAttribute<Ogre::Vector3>(AttrPosition), Ogre::Vector3::ZERO);
    EXPECT_EQ(object->getAttribute<float>(AttrSpawnEnabledRadius), 0.0f);
}

// A distributor may place as many objects as its count allows, each checked
// against those placed before it.
TEST(DamagedLevelFiles, ADistributorPlacesACountAtItsBound)
{
    LevelFixture fixture;
    fixture.addFiles({{"level.xml", distributor(counted("1000"))}, {"content.xml", Content}});
    ObjectManager::getSingleton().createObject();
    LevelLoader().load("level.xml", "content.xml");
    // The hero plus one object for each placed bush gives 1001, so the distributor node adds no
    // object of its own. Exactly 1000 objects join Physics, one for each bush.
    EXPECT_EQ(ObjectManager::getSingleton().getObjectIds().size(), 1001u);
    EXPECT_EQ(fixture.joined("Physics").size(), 1000u);
}
