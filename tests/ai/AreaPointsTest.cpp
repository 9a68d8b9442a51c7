/*
 * Tests the triangle helpers used for navigation areas and PathManager::buildAreaPoints, which
 * turns a layout area into pairs of points to be linked. Each AreaPointsTest gets the singleton
 * manager with script hooks that answer every yes/no question with true and return a chosen grid
 * spacing, while recording the area size they were asked about. The pairs are then checked: four
 * ring links between the outer corners come first, then the links of the grid points that survive,
 * none of which may cross a footprint edge. The singleton is destroyed after each test.
 */
#include "ai/PathManager.h"
#include "ai/SegmentIntersection.h"
#include "ai/TriangleGeometry.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestLogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Wyrmhollow;

namespace {

// Takes ground coordinates first and height last, so the tables below read as (x, z) points.
Ogre::Vector3 xz(float x, float z, float y = 0)
{
    return Ogre::Vector3(x, y, z);
}

// Right triangle at the origin with legs of 4: points on its sides and corners count as inside,
// and height is ignored. Each case is tried with the vertices in three orders.
TEST(TriangleGeometryTest, PointInTriangleTableForBothWindings)
{
    const Ogre::Vector3 a = xz(0, 0), b = xz(4, 0), c = xz(0, 4);
    const struct
    {
        const char* name;
        Ogre::Vector3 point;
        bool inside;
    } cases[] = {
        {"inside", xz(1, 1), true},      {"on the long side", xz(2, 2), true},
        {"on a short side", xz(2, 0), true}, {"at a corner", xz(4, 0), true},
        {"outside beyond the long side", xz(2.1f, 2.1f), false},
        {"outside below", xz(1, -0.1f), false}, {"far away", xz(-5, 9), false},
        {"height does not matter", xz(1, 1, 50), true},
    };
    for (const auto& c2 : cases) {
        EXPECT_EQ(isPointInTriangle(a, b, c, c2.point), c2.inside) << c2.name << " (one winding)";
        EXPECT_EQ(isPointInTriangle(a, c, b, c2.point), c2.inside) << c2.name << " (other winding)";
        EXPECT_EQ(isPointInTriangle(b, c, a, c2.point), c2.inside) << c2.name << " (rotated)";
    }
    // The sign of the orientation flips with the winding and is never zero for a triangle with
    // area.
    EXPECT_NE(triangleOrientation(a, b, c), triangleOrientation(a, c, b));
    EXPECT_NE(triangleOrientation(a, b, c), 0);
}

TEST(TriangleGeometryTest, FindTriangleAtSkipsIndicesOutsideTheVertexList)
{
    const std::vector<Ogre::Vector3> vertices{xz(0, 0), xz(4, 0), xz(0, 4)};
    EXPECT_TRUE(findTriangleAt(vertices, {0, 1, 2}, xz(1, 1)));
    // Indices 7 and -1 fall outside the three vertices, so both triangles are skipped. A lone pair
    // {0, 1} makes no triangle at all.
    EXPECT_FALSE(findTriangleAt(vertices, {0, 1, 7, 0, -1, 2}, xz(1, 1)));
    EXPECT_FALSE(findTriangleAt(vertices, {0, 1}, xz(1, 1)));
}

// A square footprint [4, 6] x [4, 6] in an area [0, 10] x [0, 10].
LayoutArea squareBuilding()
{
    LayoutArea area;
    area.vertices = {xz(4, 4, 0.1f), xz(6, 4, 0.1f), xz(6, 6, 0.1f), xz(4, 6, 0.1f)};
    area.indices = {0, 1, 2, 0, 2, 3};
    area.inner = Ogre::FloatRect(4, 4, 6, 6);
    area.outer = Ogre::FloatRect(0, 0, 10, 10);
    return area;
}

class AreaPointsTest : public ::testing::Test
{
protected:
    // Every test starts with a spacing of 2 unless it calls useSpacing again.
    AreaPointsTest() { useSpacing(2.0); }
    ~AreaPointsTest() override { PathManager::destroySingleton(); }

    void useSpacing(double spacing)
    {
        PathManager::ScriptHooks hooks;
        hooks.askBool = [](const std::string&) { return true; };
        // Receives the area's size: 100 for the [0, 10] x [0, 10] rectangle.
        hooks.pointSpacing = [this, spacing](double area) {
            askedArea_ = area;
            return spacing;
        };
        manager_.setScriptHooks(hooks);
    }

    // Matches the pair in either order.
    static bool hasPair(const PointPairs& pairs, const Ogre::Vector3& a, const Ogre::Vector3& b)
    {
        for (const auto& pair : pairs)
            if ((pair.first == a && pair.second == b) || (pair.first == b && pair.second == a))
                return true;
        return false;
    }

    Testing::TestLogs logs_;
    // Members are initialised in declaration order, so logs_ is set up before the manager is
    // obtained.
    PathManager& manager_ = PathManager::getSingleton();
    double askedArea_ = -1;
};

TEST_F(AreaPointsTest, LinksAroundABuildingNeverCrossItsOutline)
{
    const LayoutArea area = squareBuilding();
    PointPairs pairs;
    manager_.buildAreaPoints(area, pairs);
    EXPECT_DOUBLE_EQ(askedArea_, 100.0);
    ASSERT_GT(pairs.size(), 8u);
    const Ogre::Vector3 c0 = xz(0, 0, 0.3f), c1 = xz(0, 10, 0.3f), c2 = xz(10, 0, 0.3f),
                        c3 = xz(10, 10, 0.3f);
    // The ring joins the outer corners, raised to height 0.3, along the rectangle's four sides.
    EXPECT_EQ((PointPairs(pairs.begin(), pairs.begin() + 4)),
              (PointPairs{{c0, c1}, {c0, c2}, {c3, c1}, {c3, c2}}));
    const int sides[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
    for (const auto& [from, to] : pairs) {
        for (const Ogre::Vector3* p : {&from, &to})
            EXPECT_FALSE(p->x > 4 && p->x < 6 && p->z > 4 && p->z < 6) << "point in the building";
        Ogre::Vector3 crossing;
        for (const auto& side : sides)
            EXPECT_FALSE(intersectSegments(from, to, area.vertices[side[0]],
                                           area.vertices[side[1]], crossing, true))
                << "(" << from.x << "," << from.z << ")-(" << to.x << "," << to.z << ")";
    }
    // Every ring corner is joined to a point inside the area.
    for (const Ogre::Vector3& corner : {c0, c1, c2, c3}) {
        int links = 0;
        // Skips the four ring pairs. Each corner must then appear exactly once as the second point
        // of a link.
        for (size_t i = 4; i < pairs.size(); ++i)
            links += pairs[i].second == corner;
        EXPECT_EQ(links, 1);
    }
}

TEST_F(AreaPointsTest, GridPointsThatSeeNothingMoreThanAnEarlierOneAreThinnedOut)
{
    // No footprint: every grid point sees the same (empty) set of vertices,
    // so only the first cell's centre survives and the corners link to it.
    LayoutArea empty;
    empty.outer = Ogre::FloatRect(0, 0, 10, 10);
    PointPairs pairs;
    manager_.buildAreaPoints(empty, pairs);
    // With a spacing of 2, the first cell spans [0, 2] x [0, 2], so its centre is (1, 1).
    const Ogre::Vector3 first = xz(1, 1, 0.3f);
    // Four ring pairs plus one link from each corner to that centre make 8.
    ASSERT_EQ(pairs.size(), 8u);
    for (const Ogre::Vector3& corner :
         {xz(0, 0, 0.3f), xz(0, 10, 0.3f), xz(10, 0, 0.3f), xz(10, 10, 0.3f)})
        EXPECT_TRUE(hasPair(pairs, first, corner));
}

TEST_F(AreaPointsTest, SpacingWiderThanTheAreaGivesOneCellAtItsCentre)
{
    useSpacing(50.0);
    LayoutArea empty;
    empty.outer = Ogre::FloatRect(0, 0, 10, 6);
    PointPairs pairs;
    manager_.buildAreaPoints(empty, pairs);
    ASSERT_EQ(pairs.size(), 8u);
    // One cell covers the whole 10 x 6 area, so its centre is (5, 3).
    EXPECT_TRUE(hasPair(pairs, xz(5, 3, 0.3f), xz(10, 6, 0.3f)));
}

TEST_F(AreaPointsTest, FullyCoveredAreaGivesOnlyTheRing)
{
    LayoutArea covered;
    covered.vertices = {xz(0, 0, 0.1f), xz(10, 0, 0.1f), xz(10, 10, 0.1f), xz(0, 10, 0.1f)};
    covered.indices = {0, 1, 2, 0, 2, 3};
    covered.outer = Ogre::FloatRect(0, 0, 10, 10);
    PointPairs pairs;
    manager_.buildAreaPoints(covered, pairs);
    // No grid point lies outside the footprint, so only the four ring pairs remain.
    EXPECT_EQ(pairs.size(), 4u);
}

TEST_F(AreaPointsTest, UnusableSpacingIsRefusedAndLogged)
{
    // Zero, negative, NaN, infinite and vanishingly small spacings each leave only the ring.
    for (double spacing : {0.0, -2.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e-30}) {
        useSpacing(spacing);
        // Cleared on each pass so that the text found belongs to this spacing alone.
        logs_.gameLog().clear();
        PointPairs pairs;
        manager_.buildAreaPoints(squareBuilding(), pairs);
        EXPECT_EQ(pairs.size(), 4u) << spacing;
        EXPECT_TRUE(logs_.gameLog().containsText("Path: CalculateNaviMeshPointDensity gave the spacing"))
            << spacing;
    }
}

TEST_F(AreaPointsTest, EveryPhaseIsLogged)
{
    PointPairs pairs;
    manager_.buildAreaPoints(squareBuilding(), pairs);
    // The trailing space keeps "phase2" from matching the "phase2_5" line.
    for (const char* phase : {"phase1", "phase2", "phase2_5", "phase3", "phase4", "phase5", "phase6"})
        EXPECT_TRUE(logs_.gameLog().containsText(std::string("Path: BENCHMARK ") + phase + " "))
            << phase;
}

} // namespace
