#include "ai/AStarSearch.h"
#include "tests/ai/GraphFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestLogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>
#include <set>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::addNodeAt;
using Wyrmhollow::Testing::fillGraph;

namespace {

// Plain Dijkstra over the neighbour lists: the length of the shortest path.
double shortestLength(const Graph& graph, int from, int to)
{
    std::map<int, double> distance;
    for (int id : graph.getNodeIds())
        distance[id] = std::numeric_limits<double>::infinity();
    distance[from] = 0;
    std::set<int> done;
    while (done.size() < distance.size()) {
        int best = -1;
        for (const auto& [id, d] : distance)
            if (!done.count(id) && (best == -1 || d < distance[best]))
                best = id;
        if (distance[best] == std::numeric_limits<double>::infinity())
            break;
        done.insert(best);
        for (const auto& [neighbour, cost] : graph.getNode(best)->neighbours_)
            distance[neighbour->id_] = std::min(distance[neighbour->id_], distance[best] + cost);
    }
    return distance[to];
}

double pathLength(const Graph& graph, const std::vector<int>& ids)
{
    double length = 0;
    for (size_t i = 0; i + 1 < ids.size(); ++i) {
        const auto& neighbours = graph.getNode(ids[i])->neighbours_;
        auto link = neighbours.find(graph.getNode(ids[i + 1]));
        if (link == neighbours.end())
            return -1; // not a link
        length += link->second;
    }
    return length;
}

// The search as the rules describe it, over the neighbour maps: an open heap
// of {f, g, id, parent} with smallest f on top, closed ids in a map, a
// neighbour looked up by its id. Gives the path and the expansion count.
template <typename H>
std::pair<std::vector<int>, long> plainSearch(const Graph& graph, int sourceId, int targetId)
{
    struct Entry
    {
        double f;
        double g;
        int id;
        int parent;
    };
    const GraphNode* goal = graph.getNode(sourceId);
    const H heuristic;
    auto later = [](const Entry& a, const Entry& b) { return a.f > b.f; };
    std::vector<Entry> open{{0, 0, targetId, targetId}};
    std::map<int, int> cameFrom;
    long expanded = 0;
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), later);
        const Entry top = open.back();
        open.pop_back();
        if (!cameFrom.emplace(top.id, top.parent).second)
            continue;
        ++expanded;
        if (top.id == sourceId) {
            std::vector<int> path{sourceId};
            for (int id = sourceId; id != targetId;)
                path.push_back(id = cameFrom.at(id));
            return {path, expanded};
        }
        for (const auto& [neighbour, cost] : graph.getNode(top.id)->neighbours_) {
            if (cameFrom.count(neighbour->id_))
                continue;
            const double g = top.g + cost;
            open.push_back({g + heuristic(*goal, *graph.getNode(neighbour->id_)), g, neighbour->id_,
                            top.id});
            std::push_heap(open.begin(), open.end(), later);
        }
    }
    return {{}, expanded};
}

// The count of the last "Cycles" line, -1 when there is none.
long lastLoggedCount(Testing::LogCapture& log)
{
    long count = -1;
    for (const std::string& line : log.lines())
        if (line.rfind("Path: Cycles (", 0) == 0)
            count = std::stol(line.substr(line.rfind(": ") + 2));
    return count;
}

class AStarSearchTest : public ::testing::Test
{
protected:
    Testing::TestLogs logs_;
};

TEST_F(AStarSearchTest, MatchesDijkstraOnRandomGraphs)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> coordinate(0, 100);
    for (int round = 0; round < 40; ++round) {
        Graph graph;
        const int nodes = 20 + round;
        for (int id = 0; id < nodes; ++id)
            addNodeAt(graph, id, Ogre::Vector3(coordinate(random), coordinate(random) / 10,
                                               coordinate(random)));
        std::uniform_int_distribution<int> pick(0, nodes - 1);
        for (int link = 0; link < nodes * 2; ++link)
            graph.addEdge(pick(random), pick(random), link % 3 != 0);
        for (int query = 0; query < 10; ++query) {
            const int from = pick(random), to = pick(random);
            const double expected = shortestLength(graph, from, to);
            const auto euclid = AStarSearch<Vector3EuclidDistanceHeuristic>(graph).search(from, to);
            const auto zero = AStarSearch<Vector3ZeroHeuristic>(graph).search(from, to);
            if (expected == std::numeric_limits<double>::infinity()) {
                EXPECT_TRUE(euclid.empty());
                EXPECT_TRUE(zero.empty());
                continue;
            }
            for (const auto* path : {&euclid, &zero}) {
                ASSERT_FALSE(path->empty());
                EXPECT_EQ(path->front(), from);
                EXPECT_EQ(path->back(), to);
                EXPECT_NEAR(pathLength(graph, *path), expected, 1e-3);
            }
        }
    }
}

TEST_F(AStarSearchTest, SpreadOutIdsAndAliasesAreFollowed)
{
    // Ids far apart (kept in the search's hash map) and a merged node whose
    // links lead through its alias.
    Graph graph;
    addNodeAt(graph, -500000, Ogre::Vector3(0, 0, 0));
    addNodeAt(graph, 7, Ogre::Vector3(1, 0, 0));
    addNodeAt(graph, 900000, Ogre::Vector3(2, 0, 0));
    addNodeAt(graph, 12, Ogre::Vector3(2, 0, 0));
    addNodeAt(graph, 30, Ogre::Vector3(3, 0, 0));
    graph.addEdge(-500000, 7, true);
    graph.addEdge(7, 900000, true);
    graph.addEdge(12, 30, true);
    graph.mergeCoincidentNodes(); // 900000 becomes an alias of 12
    ASSERT_EQ(graph.aliases_.at(900000), 12);
    // The merged node keeps its own links: reached from 7, it leads on
    // through its alias to 12's links.
    EXPECT_EQ(AStarSearch<Vector3ZeroHeuristic>(graph).search(30, -500000),
              (std::vector<int>{30, 900000, 7, -500000}));
    // A copy re-adds those links to the node the alias names, so they work
    // both ways there.
    const Graph copy(graph);
    const auto path = AStarSearch<Vector3EuclidDistanceHeuristic>(copy).search(-500000, 30);
    EXPECT_EQ(path, (std::vector<int>{-500000, 7, 12, 30}));
}

TEST_F(AStarSearchTest, UnreachableGivesEmptyAndLogsNothing)
{
    Graph graph;
    fillGraph(graph, {{0, 0}, {1, 0}, {5, 5}, {6, 5}}, {{0, 1, true}, {2, 3, true}});
    EXPECT_TRUE(AStarSearch<Vector3EuclidDistanceHeuristic>(graph).search(0, 3).empty());
    EXPECT_FALSE(logs_.gameLog().containsText("Cycles"));
    EXPECT_THROW(AStarSearch<Vector3EuclidDistanceHeuristic>(graph).search(0, 9),
                 std::runtime_error);
    EXPECT_THROW(AStarSearch<Vector3EuclidDistanceHeuristic>(graph).search(9, 0),
                 std::runtime_error);
}

TEST_F(AStarSearchTest, PathRunsInWalkingOrderAndLogsTheReadableHeuristicName)
{
    Graph graph;
    fillGraph(graph, {{0, 0}, {1, 0}, {2, 0}, {1, 5}}, {{0, 1, true}, {1, 2, true}, {0, 3, true}, {3, 2, true}});
    EXPECT_EQ(AStarSearch<Vector3EuclidDistanceHeuristic>(graph).search(0, 2),
              (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(AStarSearch<Vector3ZeroHeuristic>(graph).search(2, 2), (std::vector<int>{2}));
    EXPECT_TRUE(logs_.gameLog().contains("Path: Cycles (struct Wyrmhollow::Vector3ZeroHeuristic): 1"));
    EXPECT_TRUE(logs_.gameLog().containsText(
        "Path: Cycles (struct Wyrmhollow::Vector3EuclidDistanceHeuristic): "));
}

TEST_F(AStarSearchTest, EqualCostsAreSettledAsThePlainSearchSettlesThem)
{
    // Lattices with links of length 1 and the diagonal's: a great many paths
    // of equal length and entries of equal f, so the heap's order of ties
    // decides which path is found and how many nodes are expanded.
    struct Layout
    {
        const char* name;
        int side;
        int holeEvery; // every n-th place is left out (0: none)
        bool merged;   // a second copy of some nodes, merged into aliases
        int idStep;
    };
    const Layout layouts[] = {
        {"full lattice", 12, 0, false, 1},
        {"lattice with holes, ids descending", 15, 7, false, -1},
        {"lattice with merged nodes", 10, 0, true, 1},
    };
    std::mt19937 random(99);
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        Graph graph;
        std::map<std::pair<int, int>, int> idAt;
        int next = layout.idStep > 0 ? 0 : 100000;
        for (int x = 0; x < layout.side; ++x)
            for (int z = 0; z < layout.side; ++z) {
                const int place = x * layout.side + z;
                if (layout.holeEvery && place % layout.holeEvery == layout.holeEvery - 1)
                    continue;
                idAt[{x, z}] = addNodeAt(graph, next, Ogre::Vector3(x, 0, z));
                next += layout.idStep;
            }
        const int steps[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
        for (const auto& [place, id] : idAt)
            for (const auto& step : steps) {
                auto other = idAt.find({place.first + step[0], place.second + step[1]});
                if (other != idAt.end())
                    graph.addEdge(id, other->second, true);
            }
        if (layout.merged) {
            // Duplicates of a diagonal of nodes, linked to their row, that
            // become aliases of the originals: links lead through them.
            for (int i = 1; i + 1 < layout.side; ++i) {
                const int copy = addNodeAt(graph, 500 + i, Ogre::Vector3(i, 0, i));
                graph.addEdge(copy, idAt.at({i - 1, 0}), true);
            }
            graph.mergeCoincidentNodes();
            ASSERT_FALSE(graph.aliases_.empty());
        }
        const std::vector<int> ids = graph.getNodeIds();
        std::uniform_int_distribution<size_t> pick(0, ids.size() - 1);
        for (int query = 0; query < 60; ++query) {
            const int from = ids[pick(random)], to = ids[pick(random)];
            const auto euclid = plainSearch<Vector3EuclidDistanceHeuristic>(graph, from, to);
            EXPECT_EQ(AStarSearch<Vector3EuclidDistanceHeuristic>(graph).search(from, to), euclid.first)
                << from << " -> " << to;
            EXPECT_EQ(lastLoggedCount(logs_.gameLog()), euclid.second) << from << " -> " << to;
            const auto zero = plainSearch<Vector3ZeroHeuristic>(graph, from, to);
            EXPECT_EQ(AStarSearch<Vector3ZeroHeuristic>(graph).search(from, to), zero.first)
                << from << " -> " << to;
            EXPECT_EQ(lastLoggedCount(logs_.gameLog()), zero.second) << from << " -> " << to;
        }
    }
}

TEST_F(AStarSearchTest, SearchFollowsChangesToTheGraph)
{
    // 0 - 1 - 2 - 3 along a bend; 0 and 3 are near each other.
    Graph graph;
    fillGraph(graph, {{0, 0}, {0, 5}, {5, 5}, {5, 0}}, {{0, 1, true}, {1, 2, true}, {2, 3, true}});
    EXPECT_EQ(AStarSearch<Vector3EuclidDistanceHeuristic>(graph).search(0, 3),
              (std::vector<int>{0, 1, 2, 3}));
    graph.addEdge(0, 3, true);
    EXPECT_EQ(AStarSearch<Vector3EuclidDistanceHeuristic>(graph).search(0, 3),
              (std::vector<int>{0, 3}));
    graph.removeNode(3);
    EXPECT_EQ(AStarSearch<Vector3EuclidDistanceHeuristic>(graph).search(0, 2),
              (std::vector<int>{0, 1, 2}));
    EXPECT_THROW(AStarSearch<Vector3EuclidDistanceHeuristic>(graph).search(0, 3),
                 std::runtime_error);
    // A node placed by hand and linked: a shorter way than through 1.
    addNodeAt(graph, 3, Ogre::Vector3(4, 0, 1));
    graph.addEdge(3, 0, true);
    graph.addEdge(3, 2, true);
    EXPECT_EQ(AStarSearch<Vector3EuclidDistanceHeuristic>(graph).search(2, 0),
              (std::vector<int>{2, 3, 0}));
    // An alias made after a search names its node in the next one: searched
    // from, it stands for node 1; as the source it is reached only through a
    // neighbour of that id, which no node has.
    graph.aliases_[40] = 1;
    graph.invalidateWalls();
    EXPECT_EQ(AStarSearch<Vector3ZeroHeuristic>(graph).search(0, 40), (std::vector<int>{0, 40}));
    EXPECT_EQ(AStarSearch<Vector3ZeroHeuristic>(graph).search(40, 1), (std::vector<int>{}));

    Graph other;
    fillGraph(other, {{0, 0}, {1, 0}}, {{0, 1, true}});
    graph = other;
    EXPECT_EQ(AStarSearch<Vector3EuclidDistanceHeuristic>(graph).search(1, 0),
              (std::vector<int>{1, 0}));
    EXPECT_THROW(AStarSearch<Vector3EuclidDistanceHeuristic>(graph).search(0, 2),
                 std::runtime_error);
}

} // namespace
