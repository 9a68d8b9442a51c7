#include "ai/AStarSearch.h"
#include "tests/ai/GraphFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestLogs.h"

#include <gtest/gtest.h>

#include <limits>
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

} // namespace
