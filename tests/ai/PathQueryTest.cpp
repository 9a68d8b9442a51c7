/*
 * Checks PathManager's path queries on small graphs built by fillGraph, where a link marked false
 * acts as a wall and a link marked true as a passable edge. findPath fills a PathContainer with
 * the start, waypoints and end and sets its queryResult_. prunePath keeps from each point only the
 * farthest point it can see, smoothPath moves corners, and buildWayPoints turns node ids into
 * points. The fixture destroys the singleton after each test, so every test starts with a fresh
 * PathManager, and expectWalkable checks each leg of a result with the graph's own isSegmentClear.
 */
#include "ai/PathContainer.h"
#include "ai/PathManager.h"
#include "tests/ai/GraphFixtures.h"
#include "tests/support/TestLogs.h"

#include <gtest/gtest.h>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::fillGraph;

namespace {

using Points = std::vector<Ogre::Vector3>;

Ogre::Vector3 xz(float x, float z)
{
    return Ogre::Vector3(x, 0, z);
}

class PathQueryTest : public ::testing::Test
{
protected:
    PathQueryTest() : manager_(PathManager::getSingleton()), container_(nullptr)
    {
        manager_.setUsePathManager(true);
    }
    ~PathQueryTest() override { PathManager::destroySingleton(); }

    // Every leg of the path is clear of the graph's walls.
    void expectWalkable(const Points& path)
    {
        for (size_t i = 0; i + 1 < path.size(); ++i)
            EXPECT_TRUE(manager_.getGraph().isSegmentClear(path[i], path[i + 1]))
                << "leg " << i << " crosses a wall";
    }

    Testing::TestLogs logs_;
    PathManager& manager_;
    PathContainer container_;
};

TEST_F(PathQueryTest, PruneKeepsTheFarthestVisiblePointTable)
{
    const Points abcd{xz(0, 0), xz(0, 8), xz(10, 8), xz(10, 0)};
    const struct
    {
        const char* name;
        float wallTop; // a wall at x = 5 from z = -1 up to here; 0: no wall
        Points points;
        Points pruned;
    } cases[] = {
        {"no walls", 0, abcd, {abcd[0], abcd[3]}},
        {"a sees c only", 3, abcd, {abcd[0], abcd[2], abcd[3]}},
        {"every point sees only its neighbours", 5, abcd, abcd},
        {"a single point", 5, {xz(1, 1)}, {xz(1, 1)}},
        {"nothing", 5, {}, {}},
        {"two points behind the wall are still neighbours", 5, {xz(0, 0), xz(10, 0)},
         {xz(0, 0), xz(10, 0)}},
    };
    for (const auto& c : cases) {
        Graph& graph = manager_.getGraph();
        // Each case starts from an empty graph, so no wall from the previous case is left behind.
        graph = Graph();
        if (c.wallTop != 0)
            fillGraph(graph, {{5, -1}, {5, c.wallTop}}, {{0, 1, false}});
        Points points = c.points;
        manager_.prunePath(points);
        EXPECT_EQ(points, c.pruned) << c.name;
    }
}

TEST_F(PathQueryTest, SmoothedCornerIsVisibleFromBothNeighboursAndTheEndsStay)
{
    // A wall along x = 5 from z = -20 to 2, so the path has to go round its top end through the
    // corner (6, 7).
    fillGraph(manager_.getGraph(), {{5, -20}, {5, 2}}, {{0, 1, false}});
    const Points around{xz(0, 0), xz(6, 7), xz(12, 0)};
    Points smoothed = around;
    manager_.smoothPath(smoothed, -1);
    ASSERT_EQ(smoothed.size(), 3u);
    EXPECT_EQ(smoothed.front(), around.front());
    EXPECT_EQ(smoothed.back(), around.back());
    EXPECT_NE(smoothed[1], around[1]);
    // The moved corner is placed at height 0.05 instead of on the ground.
    EXPECT_FLOAT_EQ(smoothed[1].y, 0.05f);
    EXPECT_LT(smoothed[1].z, around[1].z); // nearer the inside of the corner
    expectWalkable(smoothed);

    Points two{xz(0, 0), xz(3, 3)};
    manager_.smoothPath(two, -1);
    EXPECT_EQ(two, (Points{xz(0, 0), xz(3, 3)}));
    Points one{xz(1, 2)};
    manager_.smoothPath(one, -1);
    EXPECT_EQ(one, Points{xz(1, 2)});
    Points unsmoothed = around;
    // With 0 instead of -1 the path comes back unchanged.
    manager_.smoothPath(unsmoothed, 0);
    EXPECT_EQ(unsmoothed, around);
    // When the first two points coincide there is no corner to cut, and the shared point comes
    // back as it was.
    EXPECT_EQ(manager_.smoothCorner(xz(1, 1), xz(1, 1), xz(4, 0)), xz(1, 1));
}

// A square room with walls on three sides of a block in the middle:
//   nodes 0..3 form a ring of passable links around the block 4-5-6-7.
void buildRing(Graph& graph)
{
    fillGraph(graph,
              {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}, {-5, -5}, {5, -5}, {5, 5}, {-5, 5}},
              {{0, 1, true},
               {1, 2, true},
               {2, 3, true},
               {3, 0, true},
               {4, 5, false},
               {5, 6, false},
               {6, 7, false},
               {7, 4, false}});
}

TEST_F(PathQueryTest, FoundPathWalksAroundTheBlockInEveryMode)
{
    buildRing(manager_.getGraph());
    for (int mode : {0, 1, 2}) {
        // (-8, 0) and (8, 0) lie on either side of the block, so every mode must route round it
        // over the outer ring, with at least one waypoint between the ends.
        EXPECT_TRUE(manager_.findPath(xz(-8, 0), xz(8, 0), &container_, mode)) << mode;
        EXPECT_EQ(container_.queryResult_, PathContainer::QueryResult::Found);
        ASSERT_GE(container_.path_.size(), 3u) << mode;
        EXPECT_EQ(container_.path_.front(), xz(-8, 0));
        EXPECT_EQ(container_.path_.back(), xz(8, 0));
        expectWalkable(container_.path_);
    }
    EXPECT_FALSE(manager_.hasLineOfSight(xz(-8, 0), xz(8, 0)));
    // The line x = -8 stays outside the block, so this leg is clear.
    EXPECT_TRUE(manager_.hasLineOfSight(xz(-8, 0), xz(-8, 8)));
}

TEST_F(PathQueryTest, FailedQueryEmptiesThePathInsteadOfAddingTheOrigin)
{
    // A stale point is left in the container to show that a failed query clears it.
    container_.path_ = {xz(3, 3)};
    EXPECT_FALSE(manager_.findPath(xz(1, 1), xz(2, 2), &container_, 2));
    EXPECT_TRUE(container_.path_.empty());
    EXPECT_EQ(container_.queryResult_, PathContainer::QueryResult::Failed);
    EXPECT_FALSE(manager_.findPath(xz(1, 1), xz(2, 2), &container_, 2));
    EXPECT_TRUE(container_.path_.empty());
    // A null container is accepted and just gives false.
    EXPECT_FALSE(manager_.findPath(xz(1, 1), xz(2, 2), nullptr, 2));

    // A point that sees no navigable node fails too.
    buildRing(manager_.getGraph());
    // (0, 0) lies inside the walled block, so it sees no node of the ring and the query fails.
    EXPECT_FALSE(manager_.findPath(xz(0, 0), xz(8, 0), &container_, 1));
    EXPECT_EQ(container_.queryResult_, PathContainer::QueryResult::Failed);
}

TEST_F(PathQueryTest, UnconnectedEndsGiveAStraightPathMarkedUnreachable)
{
    // Nodes 0-1 and 2-3 form two parts with no link between them, so no route through the nodes
    // joins the two ends.
    fillGraph(manager_.getGraph(), {{0, 0}, {1, 0}, {20, 0}, {21, 0}},
              {{0, 1, true}, {2, 3, true}});
    EXPECT_TRUE(manager_.findPath(xz(0, 1), xz(21, 1), &container_, 2));
    EXPECT_EQ(container_.queryResult_, PathContainer::QueryResult::Unreachable);
    // An unreachable target still counts as success and gives a straight two-point path.
    EXPECT_EQ(container_.path_, (Points{xz(0, 1), xz(21, 1)}));
}

TEST_F(PathQueryTest, SwitchedOffEverythingIsVisibleAndPathsGoStraightToTheTarget)
{
    buildRing(manager_.getGraph());
    manager_.setUsePathManager(false);
    EXPECT_TRUE(manager_.hasLineOfSight(xz(-8, 0), xz(8, 0)));
    for (int mode : {1, 2}) {
        EXPECT_TRUE(manager_.findPath(xz(-8, 0), xz(8, 0), &container_, mode));
        EXPECT_EQ(container_.path_, (Points{xz(-8, 0), xz(8, 0)})) << mode;
    }
    // Mode 0 still routes through the graph even when the manager is switched off.
    EXPECT_TRUE(manager_.findPath(xz(-8, 0), xz(8, 0), &container_, 0));
    EXPECT_GT(container_.path_.size(), 2u);
}

TEST_F(PathQueryTest, WayPointsRunThroughTheNodesWayPoints)
{
    fillGraph(manager_.getGraph(), {{0, 0}, {1, 0}}, {{0, 1, true}});
    manager_.getGraph().getNode(1)->wayPoint_ = xz(1, 0.5f);
    // Node 0 gives (0, 0) and node 1 gives the wayPoint_ set above, with the start and end around
    // them.
    EXPECT_EQ(manager_.buildWayPoints({0, 1}, xz(-1, 0), xz(2, 0)),
              (Points{xz(-1, 0), xz(0, 0), xz(1, 0.5f), xz(2, 0)}));
    EXPECT_EQ(manager_.buildWayPoints({}, xz(-1, 0), xz(2, 0)), (Points{xz(-1, 0), xz(2, 0)}));
    EXPECT_TRUE(manager_.optimizePath({}, 2).empty());
}

} // namespace
