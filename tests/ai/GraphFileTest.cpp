#include "ai/BinaryFields.h"
#include "ai/Graph.h"
#include "tests/ai/GraphFixtures.h"
#include "tests/platform/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::TempFolder;
using Wyrmhollow::Testing::fillGraph;

namespace {

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string saved(const Graph& graph)
{
    TempFolder folder;
    graph.save((folder / "navimesh.serialized").string());
    return readFile(folder / "navimesh.serialized");
}

// The error load gives for the data, or "" when it loads.
std::string loadError(const std::string& data)
{
    Graph graph;
    try {
        graph.load(data);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

// A graph with walls, passable links, an alias and way points.
std::string sampleFile()
{
    Graph graph;
    fillGraph(graph, {{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}},
              {{0, 1, true}, {1, 2, false}, {2, 3, true}, {4, 3, true}});
    graph.getNode(2)->wayPoint_ = Ogre::Vector3(4, 1, 2.5f);
    graph.mergeCoincidentNodes();
    return saved(graph);
}

TEST(GraphFileTest, TwoNodesWithOneLinkAre106LittleEndianBytes)
{
    Graph graph;
    fillGraph(graph, {{0, 0}, {1.5f, 0}}, {{0, 1, false}});
    const std::string data = saved(graph);
    ASSERT_EQ(data.size(), 106u);
    size_t position = 0;
    EXPECT_EQ(BinaryFields::readInt32(data, position), 2);
    EXPECT_EQ(BinaryFields::readInt32(data, position), 0); // key
    position = 4 + 4 + 12 + 12 + 4 + 1 + 4 + 4; // first node's first neighbour cost
    EXPECT_EQ(BinaryFields::readFloat64(data, position), 1.5);
    EXPECT_EQ(data.substr(0, 8), std::string("\x02\x00\x00\x00\x00\x00\x00\x00", 8));
    EXPECT_EQ(data.substr(102), std::string(4, '\0'));

    Graph loaded;
    loaded.load(data);
    ASSERT_EQ(loaded.edges_.size(), 1u);
    EXPECT_TRUE(loaded.edges_[0].passable);
    EXPECT_TRUE(loaded.getNode(0)->navigable_);
    EXPECT_TRUE(loaded.getNode(1)->navigable_);
}

TEST(GraphFileTest, EmptyGraphIsEightBytes)
{
    const std::string data = saved(Graph());
    EXPECT_EQ(data, std::string(8, '\0'));
    Graph loaded;
    loaded.load(data);
    EXPECT_TRUE(loaded.nodes_.empty());
    EXPECT_TRUE(loaded.aliases_.empty());
}

TEST(GraphFileTest, RoundTripKeepsPositionsWayPointsKeysAndAliasesOfAMergedGraph)
{
    Graph original;
    fillGraph(original, {{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}},
              {{0, 1, true}, {1, 2, false}, {2, 3, true}, {4, 3, true}});
    original.getNode(2)->wayPoint_ = Ogre::Vector3(4, 1, 2.5f);
    original.mergeCoincidentNodes();

    Graph loaded;
    loaded.load(saved(original));
    EXPECT_EQ(loaded.getNodeIds(), original.getNodeIds());
    EXPECT_EQ(loaded.aliases_, original.aliases_);
    for (int id : original.getNodeIds()) {
        EXPECT_EQ(loaded.getNode(id)->position_, original.getNode(id)->position_);
        EXPECT_EQ(loaded.getNode(id)->wayPoint_, original.getNode(id)->wayPoint_);
        EXPECT_EQ(loaded.getNode(id)->id_, id);
    }
    // The link stored by the merged node 4 reaches node 0 through its alias.
    EXPECT_TRUE(loaded.hasEdge(0, 3));
    EXPECT_TRUE(loaded.hasEdge(1, 2));
    for (const Graph::Edge& edge : loaded.edges_)
        EXPECT_TRUE(edge.passable);
}

TEST(GraphFileTest, KeyWinsOverTheWrittenId)
{
    Graph graph;
    fillGraph(graph, {{1, 2}}, {});
    GraphNode* node = graph.nodes_.at(0);
    graph.nodes_.erase(0);
    graph.nodes_[7] = node;
    node->id_ = 3;
    Graph loaded;
    loaded.load(saved(graph));
    EXPECT_EQ(loaded.getNodeIds(), std::vector<int>{7});
    EXPECT_EQ(loaded.getNode(7)->id_, 7);
}

TEST(GraphFileTest, DamagedFilesAreRefusedWithTheirFault)
{
    auto withInt = [](std::string data, size_t at, int32_t value) {
        std::memcpy(&data[at], &value, 4);
        return data;
    };
    const std::string good = sampleFile();
    ASSERT_EQ(loadError(good), "");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::string notFinite = good;
    std::memcpy(&notFinite[8], &nan, 4);
    // Two nodes with the same key.
    Graph twice;
    fillGraph(twice, {{0, 0}, {1, 0}}, {});
    std::string duplicate = saved(twice);
    duplicate = withInt(duplicate, 4 + 37, 0);

    const struct
    {
        const char* name;
        std::string data;
        const char* fault;
    } cases[] = {
        {"empty", "", "unexpected end of data"},
        {"cut in the count", good.substr(0, 3), "unexpected end of data"},
        {"cut before the aliases", good.substr(0, good.size() - 12), "end of data"},
        {"negative node count", withInt(good, 0, -1), "negative node count"},
        {"huge node count", withInt(good, 0, 0x7fffffff), "runs past the end"},
        {"huge neighbour count", withInt(good, 4 + 33, 0x10000000), "runs past the end"},
        {"negative neighbour count", withInt(good, 4 + 33, -2), "negative neighbour count"},
        {"negative alias count", withInt(good, good.size() - 12, -1), "negative alias count"},
        {"huge alias count", withInt(good, good.size() - 12, 1000), "runs past the end"},
        {"trailing bytes", good + "xy", "trailing data"},
        {"position not finite", notFinite, "not finite"},
        {"duplicate key", duplicate, "duplicate node key 0"},
        {"neighbour missing", withInt(good, 4 + 37, 99), "links to unknown node 99"},
    };
    for (const auto& c : cases)
        EXPECT_NE(loadError(c.data).find(c.fault), std::string::npos)
            << c.name << ": " << loadError(c.data);
}

TEST(GraphFileTest, EveryTruncationAndRandomMutationIsRefusedOrLoadedWithoutCrashing)
{
    const std::string good = sampleFile();
    for (size_t length = 0; length < good.size(); ++length)
        EXPECT_NE(loadError(good.substr(0, length)), "") << "length " << length;

    std::mt19937 random(99);
    for (int round = 0; round < 3000; ++round) {
        std::string data = good;
        const int changes = 1 + round % 4;
        for (int i = 0; i < changes; ++i)
            data[random() % data.size()] = static_cast<char>(random());
        Graph graph;
        try {
            graph.load(data);
            // Whatever loads is a consistent graph.
            for (const Graph::Edge& edge : graph.edges_)
                EXPECT_TRUE(edge.first->neighbours_.count(edge.second));
        } catch (const std::runtime_error&) {
        }
    }
}

TEST(GraphFileTest, FailedLoadKeepsTheGraphAsItWas)
{
    Graph graph;
    fillGraph(graph, {{0, 0}, {2, 0}}, {{0, 1, false}});
    EXPECT_THROW(graph.load(sampleFile().substr(0, 50)), std::runtime_error);
    EXPECT_EQ(graph.getNodeIds(), (std::vector<int>{0, 1}));
    EXPECT_FALSE(graph.isSegmentClear(Ogre::Vector3(1, 0, -1), Ogre::Vector3(1, 0, 1)));
}

TEST(GraphFileTest, UnwritableFileIsSkippedSilently)
{
    Graph graph;
    fillGraph(graph, {{0, 0}}, {});
    TempFolder folder;
    graph.save((folder / "missing" / "navimesh.serialized").string());
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

} // namespace
