// The content file of a level: mesh records and their groups.
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "platform/XmlError.h"
#include "tests/level/LevelFixture.h"
#include "world/LevelLoader.h"
#include "world/MeshData.h"
#include "world/MeshXMLParser.h"

#include <OgreException.h>

#include <gtest/gtest.h>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::LevelFixture;

namespace {

// Three nodes and one other element. barrel.mesh joins props and crates. crate.mesh puts its
// userData before its entity, repeats collision_type and gives an INT mass. orphan.mesh has no
// properties at all.
const char* const Content = R"(<scene><nodes>
  <node><entity meshFile="barrel.mesh"/><userData>
    <property name="groups" type="STRING" data="props;crates"/>
    <property name="mass" type="FLOAT" data="5.5"/>
    <property name="collision_type" type="STRING" data="prop"/>
    <property name="object_type" type="STRING" data="item"/></userData></node>
  <node><userData>
    <property name="collision_type" type="STRING" data="static"/>
    <property name="groups" type="STRING" data="crates"/>
    <property name="collision_type" type="STRING" data="floor"/>
    <property name="mass" type="INT" data="7"/></userData><entity meshFile="crate.mesh"/></node>
  <node><entity meshFile="orphan.mesh"/></node>
  <other/>
</nodes></scene>)";

} // namespace

TEST(MeshData, CollisionKeywordsAddTheirBits)
{
    struct Case
    {
        std::vector<std::string> keywords;
        int flags;
    };
    // Keywords add to one set of bits. static alone is 4096, and static then floor is 4096 + 16 =
    // 4112. A repeated floor still gives 16 rather than 32, and none clears nothing, so prop then
    // none keeps 512.
    const Case cases[] = {{{"static"}, 4096}, {{"static", "floor"}, 4112}, {{"item"}, 8192},
                          {{"prop", "none"}, 512}, {{"none"}, 0}, {{"floor", "floor"}, 16}};
    for (const Case& c : cases) {
        MeshData record;
        for (const std::string& keyword : c.keywords)
            record.parseCollisionType(keyword);
        EXPECT_EQ(record.collisionFlags, c.flags) << c.keywords.front();
    }
}

TEST(MeshData, KeywordsSetObjectTypesAndUnknownOnesThrow)
{
    const std::pair<const char*, int> types[] = {
        {"general", 0}, {"item", 64}, {"door", 128}, {"spawnpoint", 0}, {"droppoint", 0}};
    for (const auto& [keyword, type] : types) {
        MeshData record;
        // A nonzero value is set first, so the keywords expected to give 0 show that they
        // overwrite objectType and do not add to it.
        record.objectType = 5;
        record.parseObjectType(keyword);
        EXPECT_EQ(record.objectType, type) << keyword;
    }
    MeshData record;
    try {
        // Keywords match with case, so static is known and Static is refused.
        record.parseCollisionType("Static");
        FAIL() << "no exception";
    } catch (const Ogre::Exception& e) {
        EXPECT_EQ(e.getDescription(), "Unknown collision type + 'Static'!");
        EXPECT_EQ(e.getSource(), "MeshData");
    }
    try {
        record.parseObjectType("hero");
        FAIL() << "no exception";
    } catch (const Ogre::Exception& e) {
        EXPECT_EQ(e.getDescription(), "Unknown object type + 'hero'!");
        EXPECT_EQ(e.getSource(), "MeshData");
    }
}

TEST(ContentXml, RecordsJoinEachGroupOnceOwnedAndKeepTheirFirstGroup)
{
    LevelFixture fixture;
    fixture.addFiles({{"content.xml", Content}});
    LevelLoader loader;
    // Parses straight into the loader's own map, so the later createObjectFromGroup and
    // getRandomMeshData calls see these records.
    MeshXMLParser().parse("content.xml", loader.meshGroups());

    const MeshGroupMap& groups = loader.meshGroups();
    EXPECT_EQ(groups.recordCount(), 3u); // the record in no group too
    ASSERT_EQ(groups.groups().size(), 2u);
    const MeshGroupMap::Group& crates = *groups.find("crates");
    ASSERT_EQ(crates.size(), 2u);
    // One record is shared by both groups: the first entry of crates is the same pointer as the
    // only entry of props.
    EXPECT_EQ(crates[0], groups.find("props")->front());
    EXPECT_EQ(crates[0]->meshFile, "barrel.mesh");
    EXPECT_FLOAT_EQ(crates[0]->mass, 5.5f);
    EXPECT_EQ(crates[0]->collisionFlags, 512);
    EXPECT_EQ(crates[0]->objectType, 64);
    EXPECT_EQ(crates[1]->meshFile, "crate.mesh"); // entity after userData
    EXPECT_EQ(crates[1]->collisionFlags, 4112);
    EXPECT_FLOAT_EQ(crates[1]->mass, 0.0f); // INT mass ignored

    // The object takes its group attribute from the record's first listed group, props, even when
    // it is asked for through crates. It gets no collision type attribute.
    GameObject* barrel = loader.createObjectFromGroup("crates", "barrel.mesh");
    ASSERT_NE(barrel, nullptr);
    EXPECT_EQ(barrel->getAttribute<std::string>(AttrMeshName), "barrel.mesh");
    EXPECT_EQ(barrel->getAttribute<std::string>(AttrMeshGroup), "props");
    EXPECT_EQ(barrel->getAttribute<int>(AttrObjectType), 64);
    EXPECT_FLOAT_EQ(barrel->getAttribute<float>(AttrPhysicsMass), 5.5f);
    EXPECT_FALSE(barrel->attributeExists(AttrCollisionType));
    // A record in no group is not found through crates, and a group the content lacks gives
    // nullptr rather than throwing.
    EXPECT_EQ(loader.createObjectFromGroup("crates", "orphan.mesh"), nullptr);
    EXPECT_EQ(loader.createObjectFromGroup("doors", "barrel.mesh"), nullptr);
}

TEST(ContentXml, RandomDrawsStayInsideTheGroup)
{
    LevelFixture fixture;
    fixture.addFiles({{"content.xml", Content}});
    LevelLoader loader;
    MeshXMLParser().parse("content.xml", loader.meshGroups());
    const std::pair<float, const char*> draws[] = {
        {0.0f, "barrel.mesh"}, {0.49f, "barrel.mesh"}, {0.51f, "crate.mesh"}, {1.0f, "crate.mesh"}};
    for (const auto& [unit, mesh] : draws) {
        // Each draw is fed one unit value. With two records in crates, 0.0 and 0.49 pick barrel
        // while 0.51 and 1.0 pick crate, so 1.0 still lands on the last record and not past it.
        fixture.random.values = {unit};
        MeshData* drawn = loader.getRandomMeshData("crates");
        ASSERT_NE(drawn, nullptr) << unit;
        EXPECT_EQ(drawn->meshFile, mesh) << unit;
    }
    fixture.random.values = {1.0f};
    // A group of one record yields that record even at 1.0. A group the content lacks gives
    // nullptr.
    EXPECT_EQ(loader.getRandomMeshData("props")->meshFile, "barrel.mesh");
    EXPECT_EQ(loader.getRandomMeshData("trees"), nullptr);
}

TEST(ContentXml, AnUnknownKeywordEndsTheReadingAndKeepsEarlierRecords)
{
    LevelFixture fixture;
    fixture.addFiles({{"bad.xml", R"(<scene><nodes>
      <node><entity meshFile="a.mesh"/><userData><p name="groups" type="STRING" data="g"/></userData></node>
      <node><userData><p name="collision_type" type="STRING" data="glass"/></userData></node>
      <node><entity meshFile="c.mesh"/><userData><p name="groups" type="STRING" data="g"/></userData></node>
    </nodes></scene>)"}});
    LevelLoader loader;
    // The second node's collision keyword, glass, is unknown, so parsing throws there. The first
    // node's record is already in g, and the third node, which would also join g, is never read.
    EXPECT_THROW(MeshXMLParser().parse("bad.xml", loader.meshGroups()), Ogre::Exception);
    ASSERT_NE(loader.meshGroups().find("g"), nullptr);
    EXPECT_EQ(loader.meshGroups().find("g")->size(), 1u);
}

TEST(ContentXml, AMissingFileNamesItWithTheReadersSource)
{
    LevelFixture fixture;
    LevelLoader loader;
    try {
        MeshXMLParser().parse("nothere.xml", loader.meshGroups());
        FAIL() << "no exception";
    } catch (const Ogre::Exception& e) {
        // The text names the missing file, and the source is the parser rather than the loader.
        EXPECT_EQ(e.getDescription(), "Could not find file nothere.xml");
        EXPECT_EQ(e.getSource(), "MeshXMLParser");
    }
}
