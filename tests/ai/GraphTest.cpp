/*
 * Tests the in-memory navigation graph. They cover how addEdge merges two walls between the same
 * nodes into one passable record, the intersectSegments touching rules, and the cached walls being
 * rebuilt after edits. Sight and nearest-visible-node queries are checked against plain scans on
 * random layouts. Further tests cover alias resolution after mergeCoincidentNodes, copies and
 * assignments that share no nodes, and the distance orderings with their tie rules. Every graph is
 * built with fillGraph or addNodeAt, which add nodes straight into nodes_ and mark the walls
 * invalid.
 */
#include "ai/Graph.h"
#include "ai/SegmentIntersection.h"
#include "tests/ai/GraphFixtures.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::addNodeAt;
using Wyrmhollow::Testing::fillGraph;

namespace {

// Plane coordinates first and height last, since the crossing tests here work on x and z.
Ogre::Vector3 xz(float x, float z, float y = 0)
{
    return Ogre::Vector3(x, y, z);
}

TEST(GraphTest, SecondWallBetweenTheSameNodesBecomesOnePassableRecordThatNeverRevertsToAWall)
{
    Graph graph;
    // Nodes 3 by 4 apart, so the record costs 5.
    fillGraph(graph, {{0, 0}, {3, 4}}, {{0, 1, false}});
    ASSERT_EQ(graph.edges_.size(), 1u);
    EXPECT_FALSE(graph.edges_[0].passable);
    EXPECT_FALSE(graph.getNode(0)->navigable_);
    EXPECT_DOUBLE_EQ(graph.edges_[0].cost, 5.0);

    graph.addEdge(1, 0, false); // the other area's side of the same wall
    ASSERT_EQ(graph.edges_.size(), 1u);
    EXPECT_TRUE(graph.edges_[0].passable);
    EXPECT_TRUE(graph.getNode(0)->navigable_);
    EXPECT_TRUE(graph.getNode(1)->navigable_);

    // After that, neither a passable call nor a wall call on the pair changes the single passable
    // record.
    graph.addEdge(0, 1, true);
    graph.addEdge(0, 1, false);
    ASSERT_EQ(graph.edges_.size(), 1u);
    EXPECT_TRUE(graph.edges_[0].passable);
    // The segment crosses the record, which no longer blocks sight.
    EXPECT_TRUE(graph.isSegmentClear(xz(1, 3), xz(3, 0)));
    EXPECT_EQ(graph.getNode(0)->neighbours_.at(graph.getNode(1)), 5.0);
}

TEST(GraphTest, PassableLinkMakesBothEndsNavigableAndUnknownIdsLeaveTheGraphUnchanged)
{
    Graph graph;
    fillGraph(graph, {{0, 0}, {1, 0}, {2, 0}}, {{0, 1, true}});
    EXPECT_TRUE(graph.getNode(0)->navigable_);
    EXPECT_FALSE(graph.getNode(2)->navigable_);
    // Id 9 is unknown: addEdge throws without giving node 2 a neighbour or adding a record.
    EXPECT_THROW(graph.addEdge(2, 9, false), std::runtime_error);
    EXPECT_TRUE(graph.getNode(2)->neighbours_.empty());
    EXPECT_EQ(graph.edges_.size(), 1u);
}

struct CrossingCase
{
    const char* name;
    Ogre::Vector3 a, b, c, d;
    bool excludeShared;
    bool crosses;
};

TEST(GraphTest, IntersectSegmentsTable)
{
    // Segment a-b against c-d in x and z. An end of c-d lying on a-b, or a shared end when it is
    // not excluded, counts only when c-d goes on towards negative z. Segments that are parallel,
    // collinear or of zero length never cross.
    const CrossingCase cases[] = {
        {"plain cross", xz(0, 0), xz(4, 0), xz(2, -1), xz(2, 1), true, true},
        {"shared end excluded", xz(0, 0), xz(4, 0), xz(4, 0), xz(4, 3), true, false},
        {"shared end counted", xz(0, 0), xz(4, 0), xz(4, 0), xz(4, 3, 9), false, false},
        {"shared end, wall going below", xz(0, 0), xz(4, 0), xz(4, 0), xz(4, -3), false, true},
        {"end on the line, other end below", xz(0, 0), xz(4, 0), xz(2, 0), xz(2, -1), true, true},
        {"end on the line, other end above", xz(0, 0), xz(4, 0), xz(2, 0), xz(2, 1), true, false},
        {"meets the start of the line", xz(0, 0), xz(4, 0), xz(0, 1), xz(0, -1), true, true},
        {"meets the end of the line", xz(0, 0), xz(4, 0), xz(4, 1), xz(4, -1), true, true},
        {"beyond the end", xz(0, 0), xz(4, 0), xz(5, 1), xz(5, -1), true, false},
        {"parallel", xz(0, 0), xz(4, 0), xz(0, 1), xz(4, 1), true, false},
        {"collinear overlap", xz(0, 0), xz(4, 0), xz(1, 0), xz(3, 0), true, false},
        {"degenerate first", xz(1, 1), xz(1, 1, 5), xz(0, 0), xz(2, 2), true, false},
        {"degenerate second", xz(0, 0), xz(2, 2), xz(1, 0), xz(1, 0), true, false},
        {"diagonal cross", xz(0, 0), xz(2, 2), xz(0, 2), xz(2, 0), true, true},
    };
    for (const CrossingCase& c : cases) {
        // Set to -7 so the height check shows that a crossing writes the result.
        Ogre::Vector3 result(-7, -7, -7);
        EXPECT_EQ(intersectSegments(c.a, c.b, c.c, c.d, result, c.excludeShared), c.crosses)
            << c.name;
        if (c.crosses) {
            // The height of a crossing is 0.05 in every case here, whatever the inputs' heights.
            EXPECT_FLOAT_EQ(result.y, 0.05f) << c.name;
        }
    }
    Ogre::Vector3 result;
    // The diagonals of the square from 0 to 2 meet at (1, 1), even though the segments lie at
    // heights 3 and 8.
    ASSERT_TRUE(intersectSegments(xz(0, 0, 3), xz(2, 2, 3), xz(0, 2, 8), xz(2, 0, 8), result, true));
    EXPECT_NEAR(result.x, 1.0f, 1e-5f);
    EXPECT_NEAR(result.z, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(result.y, 0.05f);
}

TEST(GraphTest, WallCacheIsRebuiltAfterEveryChange)
{
    Graph graph;
    // Wall 0-1 at x = 2 from z -1 to 1; nodes 2 and 3 at x = 3 are not yet linked.
    fillGraph(graph, {{2, -1}, {2, 1}, {3, -1}, {3, 1}}, {{0, 1, false}});
    EXPECT_FALSE(graph.isSegmentClear(xz(0, 0), xz(4, 0)));
    // The query has built the wall cache.
    EXPECT_TRUE(graph.wallsValid_);

    graph.addEdge(0, 1, false); // now passable
    // Any addEdge marks the cache invalid; the next query rebuilds it.
    EXPECT_FALSE(graph.wallsValid_);
    EXPECT_TRUE(graph.isSegmentClear(xz(0, 0), xz(4, 0)));

    graph.addEdge(2, 3, false); // a new wall; the vector may move
    Ogre::Vector3 start, end;
    EXPECT_FALSE(graph.isSegmentClear(xz(0, 0), xz(4, 0), start, end));
    // The new wall at x = 3 is reported by its two ends.
    EXPECT_EQ(start, xz(3, -1));
    EXPECT_EQ(end, xz(3, 1));

    // Removing node 3 drops wall 2-3 and node 2's link back to it.
    graph.removeNode(3);
    EXPECT_TRUE(graph.isSegmentClear(xz(0, 0), xz(4, 0)));
    EXPECT_TRUE(graph.getNode(2)->neighbours_.empty());

    graph.addEdge(0, 2, false);
    // Only wall 0-2 from (2, -1) to (3, -1) is left, and the segment at x = 2.5 crosses it.
    graph.removePassableEdges();
    ASSERT_EQ(graph.edges_.size(), 1u);
    EXPECT_EQ(graph.edges_[0].second, graph.getNode(2));
    EXPECT_FALSE(graph.isSegmentClear(xz(2.5f, -2), xz(2.5f, 0)));
}

// The first wall in record order that crosses the segment, by a plain scan.
bool clearByScan(const Graph& graph, const Ogre::Vector3& from, const Ogre::Vector3& to,
                 Ogre::Vector3& wallStart)
{
    Ogre::Vector3 crossing;
    // Walls in edges_ order with shared ends excluded; the first hit reports its first end, which
    // the graph's own query must match.
    for (const Graph::Edge& edge : graph.edges_)
        if (!edge.passable && intersectSegments(from, to, edge.first->position_,
                                                edge.second->position_, crossing, true)) {
            wallStart = edge.first->position_;
            return false;
        }
    return true;
}

TEST(GraphTest, SightTestsAgreeWithAPlainScanOfEveryWall)
{
    // A fixed seed makes the layouts repeatable.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> where(-50, 50);
    std::uniform_int_distribution<int> grid(-10, 10);
    for (int round = 0; round < 20; ++round) {
        Graph graph;
        int id = 0;
        // Long and short walls, axis-parallel ones on whole numbers (so that
        // segments run along them and end on them), and a few passable links.
        for (int w = 0; w < 30 + round * 10; ++w) {
            Ogre::Vector3 a, b;
            // Every third wall lies on whole numbers along one axis; w % 2 picks x or z for its
            // length, which can be 0.
            if (w % 3 == 0) {
                a = xz(static_cast<float>(grid(random)), static_cast<float>(grid(random)));
                b = w % 2 ? a + xz(static_cast<float>(grid(random)), 0) : a + xz(0, static_cast<float>(grid(random)));
            } else {
                a = xz(where(random), where(random));
                // The other walls start anywhere in -50 to 50, with offsets shortened by a factor
                // of 1 to 4.
                b = a + xz(where(random) / (w % 4 + 1), where(random) / (w % 4 + 1));
            }
            addNodeAt(graph, id, a);
            addNodeAt(graph, id + 1, b);
            // Every seventh link is passable and must not block.
            graph.addEdge(id, id + 1, w % 7 == 0);
            id += 2;
        }
        for (int q = 0; q < 400; ++q) {
            Ogre::Vector3 from, to;
            // Odd queries use random floats up to 75 in each coordinate; even ones use lattice
            // points, which can lie on the axis-parallel walls.
            if (q % 2) {
                from = xz(where(random) * 1.5f, where(random) * 1.5f);
                to = xz(where(random) * 1.5f, where(random) * 1.5f);
            } else {
                from = xz(static_cast<float>(grid(random)), static_cast<float>(grid(random)));
                to = xz(static_cast<float>(grid(random)), static_cast<float>(grid(random)));
            }
            // Both starts begin at the same sentinel, so a clear result must leave start
            // untouched, as the scan does.
            Ogre::Vector3 expectedStart(1e9f, 0, 0), start(1e9f, 0, 0), end;
            const bool expected = clearByScan(graph, from, to, expectedStart);
            // Stops the round at the first disagreement.
            ASSERT_EQ(graph.isSegmentClear(from, to, start, end), expected)
                << "round " << round << " query " << q;
            EXPECT_EQ(start, expectedStart);
        }
        // Segments far outside every wall.
        EXPECT_TRUE(graph.isSegmentClear(xz(1000, 1000), xz(2000, -3000)));
        Ogre::Vector3 ignored;
        // A very long, almost horizontal segment through the whole layout is compared with the
        // scan as well.
        EXPECT_EQ(graph.isSegmentClear(xz(-1e6f, 0.5f), xz(1e6f, 0.37f)),
                  clearByScan(graph, xz(-1e6f, 0.5f), xz(1e6f, 0.37f), ignored));
    }
}

TEST(GraphTest, AliasesResolveOneLevelAndDieWithTheirTarget)
{
    Graph graph;
    // Node 2 lies on node 0; merging keeps 0 and 1 and maps 2 to 0.
    fillGraph(graph, {{0, 0}, {1, 0}, {0, 0}}, {{0, 1, true}, {2, 1, true}});
    graph.mergeCoincidentNodes();
    EXPECT_EQ(graph.getNodeIds(), (std::vector<int>{0, 1}));
    EXPECT_EQ(graph.aliases_.at(2), 0);
    EXPECT_EQ(graph.getNode(2), graph.getNode(0));
    graph.addEdge(2, 1, true); // through the alias
    // With its target removed, alias 2 fails exactly like an unknown id.
    graph.removeNode(0);
    try {
        graph.getNode(2);
        FAIL() << "alias of a removed node resolved";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Graph::getNode, invalid index");
    }
}

TEST(GraphTest, CopyOfAMergedGraphIsIndependentAndKeepsItsLinks)
{
    Graph original;
    // Passable 0-1, the same link from node 2 (which lies on node 0), and a wall 3-4 at x = 2
    // across the line from node 0 to node 1.
    fillGraph(original, {{0, 0}, {4, 0}, {0, 0}, {2, -1}, {2, 1}},
              {{0, 1, true}, {2, 1, true}, {3, 4, false}});
    original.mergeCoincidentNodes();

    Graph copy(original);
    EXPECT_EQ(copy.getNodeIds(), original.getNodeIds());
    EXPECT_EQ(copy.aliases_, original.aliases_);
    // The copy blocks the segment with its own wall 3-4.
    EXPECT_FALSE(copy.isSegmentClear(xz(0, 0), xz(4, 0)));
    // The copy holds distinct node objects, not the original's pointers.
    EXPECT_NE(copy.getNode(0), original.getNode(0));
    EXPECT_TRUE(copy.hasEdge(0, 1));

    Graph assigned;
    fillGraph(assigned, {{9, 9}}, {});
    assigned = original;
    // Self-assignment must leave the graph whole, as the checks below show.
    assigned = assigned;
    // Changes to the original after copying reach neither the copy nor the assigned graph.
    original.removeNode(3);
    original.getNode(1)->position_ = xz(50, 50);
    EXPECT_FALSE(assigned.isSegmentClear(xz(0, 0), xz(4, 0)));
    EXPECT_EQ(assigned.getNode(1)->position_, xz(4, 0));
    EXPECT_EQ(copy.getNode(3)->neighbours_.size(), 1u);
}

TEST(GraphTest, NearestNodeQueriesAndFreeIds)
{
    Graph graph;
    // An empty graph gives 1 as the next free id and -1 as the nearest node, and it throws for the
    // nearest visible node.
    EXPECT_EQ(graph.nextFreeId(), 1);
    EXPECT_EQ(graph.findNearestNode(xz(0, 0)), -1);
    EXPECT_THROW(graph.findNearestNodeWithLOS(xz(0, 0)), std::runtime_error);

    // Nodes 0 and 1 see each other; a wall 2-3 hides node 1 from the point.
    fillGraph(graph, {{0, 0}, {1, 0}, {-5, -1}, {-5, 1}, {2, 0}},
              {{0, 1, true}, {2, 3, false}, {1, 4, true}});
    // Distances from (1, 0): node 1 is 0, nodes 0 and 4 are 1, nodes 2 and 3 are about 6.08; equal
    // distances come out in ascending id.
    EXPECT_EQ(graph.getNodesByDistance(xz(1, 0)), (std::vector<int>{1, 0, 4, 2, 3}));
    // Only 0, 1 and 4 are navigable, through the passable links; 1 and 4 tie at 0.5, ahead of 0 at
    // 1.5.
    EXPECT_EQ(graph.getNavigableNodesByDistance(xz(1.5f, 0)), (std::vector<int>{1, 4, 0}));
    // The plain nearest-node lookup includes the unnavigable wall ends.
    EXPECT_EQ(graph.findNearestNode(xz(-4.9f, 0.9f)), 3);
    // Every navigable node lies behind the wall at x = -5.
    try {
        graph.findNearestNodeWithLOS(xz(-6, 0));
        FAIL() << "a node behind the wall was taken";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Graph::findNearestNodeWithLOS: fail");
    }
}

TEST(GraphTest, NearestVisibleNodeSkipsNodesBehindWalls)
{
    Graph graph;
    fillGraph(graph, {{0, 0}, {10, 0}, {1, -1}, {1, 1}}, {{0, 1, true}, {2, 3, false}});
    // Node 0 is nearer but the wall at x = 1 hides it.
    EXPECT_EQ(graph.findNearestNodeWithLOS(xz(2, 0)), 1);
    // From x = 0.5 the wall at x = 1 lies beyond the point, so node 0 is seen.
    EXPECT_EQ(graph.findNearestNodeWithLOS(xz(0.5f, 0)), 0);
    // Node 7 lies about 0.007 from node 0.
    addNodeAt(graph, 7, xz(0.005f, 0, 0.005f));
    // Lookups by place allow a small tolerance: 0.004 away finds node 0, while 0.5 away finds
    // nothing.
    EXPECT_TRUE(graph.hasNodeAt(xz(0, 0)));
    EXPECT_EQ(graph.findNodeAt(xz(0.004f, 0)), 0);
    EXPECT_EQ(graph.findNodeAt(xz(0.5f, 0)), -1);
    // One above the highest id, 7.
    EXPECT_EQ(graph.nextFreeId(), 8);

    Graph negative;
    addNodeAt(negative, -4, xz(0, 0));
    // With only a negative id, the next free id stays 1.
    EXPECT_EQ(negative.nextFreeId(), 1);
}

// The nearest visible navigable node by the full distance order; false when
// none sees the point.
bool nearestVisibleByFullOrder(Graph& graph, const Ogre::Vector3& point, int& found)
{
    // The reference result: navigable nodes in full distance order, taking the first with a clear
    // segment from the node to the point; every query below must agree with it, ties included.
    for (int id : graph.getNavigableNodesByDistance(point))
        if (graph.isSegmentClear(graph.getNode(id)->position_, point)) {
            found = id;
            return true;
        }
    return false;
}

TEST(GraphTest, NearestVisibleNodeFollowsTheFullDistanceOrder)
{
    struct Layout
    {
        const char* name;
        int nodes;
        int side; // nodes on an integer lattice this wide (many equal distances); 0: scattered
        float spread;
        // Ids are firstId + i * idStep, so a negative step makes the ids fall as the places
        // advance.
        int firstId;
        int idStep;
    };
    const Layout layouts[] = {
        {"scattered", 300, 0, 50, 0, 1},
        {"lattice", 400, 20, 20, 0, 1},
        {"lattice, ids descending by place", 400, 20, 20, 5000, -3},
        {"sparse negative ids", 150, 0, 1000, -900000, 12345},
        {"one row", 40, 40, 40, 0, 1},
        {"two nodes at one place", 2, 1, 0, 0, 1},
    };
    std::mt19937 random(77);
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        Graph graph;
        std::uniform_real_distribution<float> place(0, layout.spread);
        std::vector<int> ids;
        for (int i = 0; i < layout.nodes; ++i) {
            Ogre::Vector3 at;
            if (layout.side > 0) {
                at = xz(static_cast<float>(i % layout.side), static_cast<float>(i / layout.side));
                // A spread of 0 puts both nodes of the last layout at (3, 3).
                if (layout.spread == 0)
                    at = xz(3, 3);
            } else {
                // Scattered nodes get small random heights.
                at = xz(place(random), place(random), place(random) / 20);
            }
            ids.push_back(addNodeAt(graph, layout.firstId + i * layout.idStep, at));
        }
        // Every fourth node stays off the links; a few walls between the rest.
        std::uniform_int_distribution<size_t> pick(0, ids.size() - 1);
        // Links neighbouring indices with passable links, but skips any link touching an index
        // with i % 4 == 3, so those nodes stay unnavigable.
        for (size_t i = 0; i + 1 < ids.size(); ++i)
            if (i % 4 != 3 && (i + 1) % 4 != 3)
                graph.addEdge(ids[i], ids[i + 1], true);
        if (ids.size() == 2)
            graph.addEdge(ids[0], ids[1], true);
        // One wall per ten nodes, 3 long, alternately along z and x, with ids far from the others;
        // its ends get only the wall, so they stay unnavigable.
        for (int w = 0; w < layout.nodes / 10; ++w) {
            const int a = addNodeAt(graph, 2000000 + 2 * w, xz(place(random), place(random)));
            const int b = addNodeAt(graph, 2000001 + 2 * w,
                                    graph.getNode(a)->position_ + xz(w % 2 ? 3.0f : 0, w % 2 ? 0 : 3.0f));
            graph.addEdge(a, b, false);
        }
        // Far points give segments that cross much of the layout.
        const float far = layout.spread * 40 + 100;
        std::vector<Ogre::Vector3> points{xz(-far, 0.5f), xz(far, 0.5f), xz(0.5f, -far),
                                          xz(0.5f, far), xz(-far, -far), xz(far, far, 7)};
        for (int q = 0; q < 150; ++q) {
            if (layout.side > 0) // cell centres and halves: ties between nodes
                points.push_back(xz(static_cast<float>(pick(random) % 40) / 2.0f - 5,
                                    static_cast<float>(pick(random) % 40) / 2.0f - 5));
            else
                points.push_back(xz(place(random) * 1.2f - layout.spread * 0.1f,
                                    place(random) * 1.2f - layout.spread * 0.1f));
        }
        for (const Ogre::Vector3& point : points) {
            int expected = 0;
            // When the reference finds no visible navigable node, the graph must throw.
            if (!nearestVisibleByFullOrder(graph, point, expected)) {
                EXPECT_THROW(graph.findNearestNodeWithLOS(point), std::runtime_error)
                    << point.x << ", " << point.z;
                continue;
            }
            EXPECT_EQ(graph.findNearestNodeWithLOS(point), expected) << point.x << ", " << point.z;
        }
    }
}

TEST(GraphTest, NearestVisibleNodeFollowsChangesToTheGraph)
{
    Graph graph;
    fillGraph(graph, {{0, 0}, {1, 0}, {5, 0}, {6, 0}}, {{0, 1, true}});
    EXPECT_EQ(graph.findNearestNodeWithLOS(xz(5.5f, 0)), 1); // 2 and 3 are not navigable
    graph.addEdge(2, 3, true);
    // The passable link makes 2 and 3 navigable; node 2 at x = 5 is 0.4 away.
    EXPECT_EQ(graph.findNearestNodeWithLOS(xz(5.4f, 0)), 2);
    graph.removeNode(2);
    // With node 2 removed, node 3 at 0.6 is the nearest.
    EXPECT_EQ(graph.findNearestNodeWithLOS(xz(5.4f, 0)), 3);
    // A node placed by hand counts once the caller invalidates.
    addNodeAt(graph, 9, xz(5.5f, 0));
    graph.addEdge(9, 3, true);
    // Node 9 at x = 5.5 is 0.1 away once its link makes it navigable.
    EXPECT_EQ(graph.findNearestNodeWithLOS(xz(5.4f, 0)), 9);

    Graph other;
    fillGraph(other, {{100, 0}, {101, 0}}, {{0, 1, true}});
    // Assignment replaces the query state as well: node 0 at x = 100 is now the nearest.
    graph = other;
    EXPECT_EQ(graph.findNearestNodeWithLOS(xz(5.4f, 0)), 0);
    graph.load(std::string(8, '\0')); // no nodes, no aliases
    EXPECT_THROW(graph.findNearestNodeWithLOS(xz(5.4f, 0)), std::runtime_error);
}

TEST(GraphTest, CheckSegmentCrossingsTellsWallsFromPassableRecords)
{
    Graph graph;
    // A passable record at x = 2 and a wall at x = 5, both from z -1 to 1.
    fillGraph(graph, {{2, -1}, {2, 1}, {5, -1}, {5, 1}}, {{0, 1, true}, {2, 3, false}});
    Ogre::Vector3 start, end;
    // With neither flag set, only the wall at x = 5 gives false. With the first flag, a segment
    // crossing no record also gives false. With the second, the passable record gives false and is
    // reported by its ends.
    EXPECT_TRUE(graph.checkSegmentCrossings(xz(0, 0), xz(3, 0), start, end, false, false));
    EXPECT_TRUE(graph.checkSegmentCrossings(xz(0, 0), xz(3, 0), start, end, true, false));
    EXPECT_FALSE(graph.checkSegmentCrossings(xz(0, 0), xz(1, 0), start, end, true, false));
    EXPECT_FALSE(graph.checkSegmentCrossings(xz(0, 0), xz(3, 0), start, end, false, true));
    EXPECT_EQ(start, xz(2, -1));
    EXPECT_FALSE(graph.checkSegmentCrossings(xz(3, 0), xz(6, 0), start, end, false, false));
    // The blocking wall is reported by both of its ends.
    EXPECT_EQ(start, xz(5, -1));
    EXPECT_EQ(end, xz(5, 1));
}

} // namespace
