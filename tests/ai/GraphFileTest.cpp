/*
 * Tests the binary navigation-graph file written by Graph::save and read by Graph::load. They
 * cover the exact little-endian layout, round trips of merged graphs, and how the links listed per
 * node rebuild wall and passable records. They also cover the refusal of damaged data with a
 * message naming the fault, and that a failed load leaves the graph as it was. saved writes a
 * graph to a temporary file and returns its bytes, and fileOf builds files by hand. summary turns
 * a loaded graph into one string, so whole graphs can be compared with a single equality.
 */
#include "ai/BinaryFields.h"
#include "ai/Graph.h"
#include "tests/ai/GraphFixtures.h"
#include "tests/platform/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::TempFolder;
using Wyrmhollow::Testing::addNodeAt;
using Wyrmhollow::Testing::fillGraph;

namespace {

// Reads every byte of the file; binary mode keeps the bytes exactly as save wrote them.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Round trips through a real file in a temporary folder, so the tests see exactly the bytes save
// produces.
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
        // Only runtime_error becomes text; any other exception escapes and fails the calling test.
        return error.what();
    }
    return "";
}

// A graph with walls, passable links, way points and an alias (node 4, which
// has no links of its own, lies on node 0).
void fillSample(Graph& graph)
{
    // Corners of a 4 by 3 rectangle as nodes 0 to 3; the closing point becomes node 4 at the place
    // of node 0, and only link 1-2 is a wall.
    fillGraph(graph, {{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}},
              {{0, 1, true}, {1, 2, false}, {2, 3, true}, {3, 0, true}});
    // A way point different from the position, so the round trip shows the two are stored
    // separately.
    graph.getNode(2)->wayPoint_ = Ogre::Vector3(4, 1, 2.5f);
    graph.mergeCoincidentNodes();
}

std::string sampleFile()
{
    Graph graph;
    fillSample(graph);
    return saved(graph);
}

// A node entry of a graph file written by hand: the node lies at (2 * key, 0, 0).
struct Entry
{
    int key;
    bool navigable;
    std::vector<int> neighbours;
};

// Writes the node count, then per node its key, six floats, the key again as the written id, a
// navigable byte, a neighbour count and id/cost pairs, then the alias count and alias/target
// pairs. An entry is 37 bytes plus 12 per neighbour. Every cost is written as 1.0, yet the loaded
// records below cost 2 (the distance between nodes 2 apart), so loading does not take the stored
// cost.
std::string fileOf(const std::vector<Entry>& entries, const std::map<int, int>& aliases = {})
{
    using namespace BinaryFields;
    std::ostringstream out;
    writeInt32(out, static_cast<int32_t>(entries.size()));
    for (const Entry& entry : entries) {
        writeInt32(out, entry.key);
        // Fields 0 and 3 are the x of the position and of the way point, so key 3 gives both as
        // (6, 0, 0).
        for (int field = 0; field < 6; ++field) // position, then way point
            writeFloat32(out, field % 3 == 0 ? 2.0f * static_cast<float>(entry.key) : 0.0f);
        writeInt32(out, entry.key);
        writeUInt8(out, entry.navigable ? 1 : 0);
        writeInt32(out, static_cast<int32_t>(entry.neighbours.size()));
        for (int id : entry.neighbours) {
            writeInt32(out, id);
            writeFloat64(out, 1.0);
        }
    }
    writeInt32(out, static_cast<int32_t>(aliases.size()));
    for (const auto& [alias, target] : aliases) {
        writeInt32(out, alias);
        writeInt32(out, target);
    }
    return out.str();
}

// A loaded graph in one line: its records in order ("first-second kind cost",
// by id), its navigable nodes and every node's neighbours ("node>neighbour").
std::string summary(const Graph& graph)
{
    std::ostringstream out;
    out << "records:";
    for (const Graph::Edge& edge : graph.edges_)
        out << " " << edge.first->id_ << "-" << edge.second->id_
            << (edge.passable ? " passable " : " wall ") << edge.cost << ";";
    out << " navigable:";
    for (const auto& [id, node] : graph.nodes_)
        if (node->navigable_)
            out << " " << id;
    std::vector<std::string> links;
    for (const auto& [id, node] : graph.nodes_)
        for (const auto& entry : node->neighbours_)
            links.push_back(std::to_string(id) + ">" + std::to_string(entry.first->id_));
    // Sorting makes the text independent of the order in which each node's neighbour container is
    // walked.
    std::sort(links.begin(), links.end());
    out << "; links:";
    for (const std::string& link : links)
        out << " " << link;
    return out.str();
}

// Two nodes 1.5 apart with one wall: the 4-byte count, two entries of 37 + 12 bytes and the 4-byte
// alias count give 4 + 49 + 49 + 4 = 106.
TEST(GraphFileTest, TwoNodesWithOneLinkAre106LittleEndianBytes)
{
    Graph graph;
    fillGraph(graph, {{0, 0}, {1.5f, 0}}, {{0, 1, false}});
    const std::string data = saved(graph);
    ASSERT_EQ(data.size(), 106u);
    size_t position = 0;
    EXPECT_EQ(BinaryFields::readInt32(data, position), 2);
    EXPECT_EQ(BinaryFields::readInt32(data, position), 0); // key
    // Offset 45: the count, key, position, way point, id, navigable byte, neighbour count and
    // neighbour id come before the cost, here the distance 1.5.
    position = 4 + 4 + 12 + 12 + 4 + 1 + 4 + 4; // first node's first neighbour cost
    EXPECT_EQ(BinaryFields::readFloat64(data, position), 1.5);
    // The count 2 in little-endian order, then key 0.
    EXPECT_EQ(data.substr(0, 8), std::string("\x02\x00\x00\x00\x00\x00\x00\x00", 8));
    // The last four bytes are the zero alias count.
    EXPECT_EQ(data.substr(102), std::string(4, '\0'));

    Graph loaded;
    loaded.load(data);
    // The saved wall comes back as one passable record, because each end lists the other and the
    // second listing turns the wall passable.
    ASSERT_EQ(loaded.edges_.size(), 1u);
    EXPECT_TRUE(loaded.edges_[0].passable);
    EXPECT_TRUE(loaded.getNode(0)->navigable_);
    EXPECT_TRUE(loaded.getNode(1)->navigable_);
}

TEST(GraphFileTest, EmptyGraphIsEightBytes)
{
    const std::string data = saved(Graph());
    // Only the zero node count and the zero alias count.
    EXPECT_EQ(data, std::string(8, '\0'));
    Graph loaded;
    loaded.load(data);
    EXPECT_TRUE(loaded.nodes_.empty());
    EXPECT_TRUE(loaded.aliases_.empty());
}

TEST(GraphFileTest, RoundTripKeepsPositionsWayPointsKeysAndAliasesOfAMergedGraph)
{
    Graph original;
    fillSample(original);

    Graph loaded;
    loaded.load(saved(original));
    EXPECT_EQ(loaded.getNodeIds(), original.getNodeIds());
    EXPECT_EQ(loaded.aliases_, original.aliases_);
    for (int id : original.getNodeIds()) {
        EXPECT_EQ(loaded.getNode(id)->position_, original.getNode(id)->position_);
        EXPECT_EQ(loaded.getNode(id)->wayPoint_, original.getNode(id)->wayPoint_);
        EXPECT_EQ(loaded.getNode(id)->id_, id);
    }
    // Alias 4 still resolves to the same node object as 0.
    EXPECT_EQ(loaded.getNode(4), loaded.getNode(0));
    // Link 1-2 was a wall when saved but is listed by both ends, so after loading all four records
    // are passable.
    EXPECT_TRUE(loaded.hasEdge(0, 3));
    EXPECT_TRUE(loaded.hasEdge(1, 2));
    EXPECT_EQ(loaded.edges_.size(), 4u);
    for (const Graph::Edge& edge : loaded.edges_)
        EXPECT_TRUE(edge.passable);
}

// Each listed link is added as a wall from the end that lists it, in
// ascending node and neighbour id: a link listed from both ends becomes one
// passable record with both ends navigable, one listed from one end only
// stays a wall and leaves the stored navigable flags as they are.
TEST(GraphFileTest, LinksLoadAsAddedFromEachEndThatListsThem)
{
    Graph savedGraph;
    fillGraph(savedGraph, {{0, 0}, {2, 0}, {4, 0}}, {{0, 1, false}, {2, 1, true}});
    // Node 0 lists 2 and 1, node 1 lists 0 twice, node 2 lists 1. In ascending order 0>1 and 0>2
    // add walls, and 1>0 turns 0-1 passable and makes 0 and 1 navigable. The repeated 0 adds
    // nothing, and 2>1 adds wall 2-1. The costs are the distances 2 and 4.
    const std::vector<Entry> mixed{{0, false, {2, 1}}, {1, false, {0, 0}}, {2, false, {1}}};

    const struct
    {
        const char* name;
        std::string data;
        const char* loaded;
    } cases[] = {
        {"saved by the graph", saved(savedGraph),
         "records: 0-1 passable 2; 1-2 passable 2; navigable: 0 1 2; links: 0>1 1>0 1>2 2>1"},
        {"listed from both ends", fileOf({{0, false, {1}}, {1, false, {0}}}),
         "records: 0-1 passable 2; navigable: 0 1; links: 0>1 1>0"},
        {"listed by the lower id only", fileOf({{0, true, {1}}, {1, false, {}}}),
         "records: 0-1 wall 2; navigable: 0; links: 0>1 1>0"},
        {"listed by the higher id only", fileOf({{0, false, {}}, {1, true, {0}}}),
         "records: 1-0 wall 2; navigable: 1; links: 0>1 1>0"},
        {"node linked to itself", fileOf({{0, false, {0}}, {1, true, {}}}),
         "records: 0-0 wall 0; navigable: 1; links: 0>0"},
        {"both kinds, one neighbour listed twice", fileOf(mixed),
         "records: 0-1 passable 2; 0-2 wall 4; 2-1 wall 2; navigable: 0 1; "
         "links: 0>1 0>2 1>0 1>2 2>0 2>1"},
        {"the same with the nodes in descending order",
         fileOf(std::vector<Entry>(mixed.rbegin(), mixed.rend())),
         "records: 0-1 passable 2; 0-2 wall 4; 2-1 wall 2; navigable: 0 1; "
         "links: 0>1 0>2 1>0 1>2 2>0 2>1"},
    };
    // Even a link listed by one end only gives links in both directions, as the summaries show.
    for (const auto& c : cases) {
        Graph graph;
        ASSERT_NO_THROW(graph.load(c.data)) << c.name;
        EXPECT_EQ(summary(graph), c.loaded) << c.name;
    }
}

// The same against the graph made by hand from random files: nodes as
// stored, then Graph::addEdge(key, neighbour, wall) for every listed link in
// ascending key and neighbour id.
TEST(GraphFileTest, RandomFilesLoadAsTheirLinksAddedOneByOne)
{
    // A fixed seed makes every round repeatable.
    std::mt19937 random(36);
    for (int round = 0; round < 500; ++round) {
        std::vector<int> keys(12);
        for (int k = 0; k < 12; ++k)
            keys[static_cast<size_t>(k)] = k;
        std::shuffle(keys.begin(), keys.end(), random);
        // One to eight distinct keys out of 0 to 11, in random file order.
        keys.resize(1 + random() % 8);
        std::vector<Entry> entries;
        for (int key : keys) {
            Entry entry{key, random() % 2 == 0, {}};
            for (int other : keys) {
                // Two in seven are listed, a few of them twice.
                const unsigned times = random() % 7 < 2 ? 1 + random() % 2 : 0;
                entry.neighbours.insert(entry.neighbours.end(), times, other);
            }
            std::shuffle(entry.neighbours.begin(), entry.neighbours.end(), random);
            entries.push_back(entry);
        }

        Graph expected;
        for (const Entry& entry : entries) {
            const float x = 2.0f * static_cast<float>(entry.key);
            addNodeAt(expected, entry.key, Ogre::Vector3(x, 0, 0));
            expected.getNode(entry.key)->navigable_ = entry.navigable;
        }
        std::map<int, std::vector<int>> listed;
        for (const Entry& entry : entries) {
            listed[entry.key] = entry.neighbours;
            std::sort(listed[entry.key].begin(), listed[entry.key].end());
        }
        // Each distinct neighbour is added once, matching the loaded graph, where a repeated
        // listing counts once.
        for (const auto& [key, neighbours] : listed)
            for (size_t n = 0; n < neighbours.size(); ++n)
                if (n == 0 || neighbours[n] != neighbours[n - 1])
                    expected.addEdge(key, neighbours[n], false);

        Graph loaded;
        loaded.load(fileOf(entries));
        // Stops at the first round whose loaded graph differs.
        ASSERT_EQ(summary(loaded), summary(expected)) << "round " << round;
    }
}

// The links are made before the aliases are read, so a neighbour id that is
// no node of the file fails as looking up an unknown id does.
TEST(GraphFileTest, NeighbourThatIsNoNodeOfTheFileFailsAsAnUnknownId)
{
    Graph merged;
    fillGraph(merged, {{0, 0}, {4, 0}, {0, 0}}, {{0, 1, true}, {2, 1, true}});
    // Node 2 lies on node 0 and becomes its alias, yet the neighbour lists saved for nodes 0 and 1
    // still name 2, which is no node key of the file.
    merged.mergeCoincidentNodes(); // node 1 lists node 2, now an alias of 0

    const struct
    {
        const char* name;
        std::string data;
    } cases[] = {
        {"node not in the file", fileOf({{0, false, {9}}, {1, false, {}}})},
        {"node only an alias", fileOf({{0, false, {1, 4}}, {1, false, {0}}}, {{4, 1}})},
        {"link stored by a node merged away", saved(merged)},
    };
    // In the second case, 4 is only an alias of 1, and aliases are read after the links, so node
    // 0's link to 4 cannot resolve.
    for (const auto& c : cases) {
        Graph graph;
        // The graph already holds node 0; after each failed load it must still hold only that
        // node.
        fillGraph(graph, {{0, 0}}, {});
        try {
            graph.load(c.data);
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Graph::getNode, invalid index") << c.name;
        }
        EXPECT_EQ(graph.getNodeIds(), std::vector<int>{0}) << c.name;
    }
}

// Map key 7 is saved as the key and id 3 as the written id; loading keeps 7 and sets id_ to 7.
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
    // Overwrites four bytes at the offset with the value in native byte order.
    auto withInt = [](std::string data, size_t at, int32_t value) {
        std::memcpy(&data[at], &value, 4);
        return data;
    };
    // Offsets used on the sample: 0 is the node count, 8 the first node's position x, 4 + 33 its
    // neighbour count, 4 + 37 its first neighbour id, and size - 12 the alias count before the
    // single alias pair.
    const std::string good = sampleFile();
    ASSERT_EQ(loadError(good), "");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::string notFinite = good;
    // Offset 8 is the x of the first position, after the count and the key.
    std::memcpy(&notFinite[8], &nan, 4);
    // Two nodes with the same key.
    Graph twice;
    fillGraph(twice, {{0, 0}, {1, 0}}, {});
    std::string duplicate = saved(twice);
    // The link-less first entry fills the 37 bytes after the count, so offset 41 is the second
    // node's key; writing 0 repeats key 0.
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
        {"neighbour missing", withInt(good, 4 + 37, 99), "Graph::getNode, invalid index"},
    };
    // Each fault must appear in the message as a substring; the message itself is printed with the
    // case name when it does not.
    for (const auto& c : cases)
        EXPECT_NE(loadError(c.data).find(c.fault), std::string::npos)
            << c.name << ": " << loadError(c.data);
}

TEST(GraphFileTest, EveryTruncationAndRandomMutationIsRefusedOrLoadedWithoutCrashing)
{
    const std::string good = sampleFile();
    // Every proper prefix, down to the empty string, must be refused.
    for (size_t length = 0; length < good.size(); ++length)
        EXPECT_NE(loadError(good.substr(0, length)), "") << "length " << length;

    std::mt19937 random(99);
    for (int round = 0; round < 3000; ++round) {
        std::string data = good;
        // One to four bytes per round, cycling, each set to a random value at a random offset.
        const int changes = 1 + round % 4;
        for (int i = 0; i < changes; ++i)
            data[random() % data.size()] = static_cast<char>(random());
        Graph graph;
        try {
            // A changed file may load or throw runtime_error; any other exception fails the test.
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
    // 50 bytes end inside the first node's entry, which needs at least 4 + 37 + 12 = 53.
    EXPECT_THROW(graph.load(sampleFile().substr(0, 50)), std::runtime_error);
    EXPECT_EQ(graph.getNodeIds(), (std::vector<int>{0, 1}));
    // Wall 0-1 along x from 0 to 2 still blocks this segment across x = 1, so the wall data
    // survived the failed load as well.
    EXPECT_FALSE(graph.isSegmentClear(Ogre::Vector3(1, 0, -1), Ogre::Vector3(1, 0, 1)));
}

TEST(GraphFileTest, UnwritableFileIsSkippedSilently)
{
    Graph graph;
    fillGraph(graph, {{0, 0}}, {});
    TempFolder folder;
    // Folder missing does not exist; save neither throws nor creates it.
    graph.save((folder / "missing" / "navimesh.serialized").string());
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

} // namespace
