/*
 * Checks PathManager::optimizeSegments, which merges axis-aligned rectangles on the x-z plane in
 * place, and the free function findSegmentAt. A table fixes the merge results and their order for
 * small layouts. A randomised test checks, on many uneven grids, that merging keeps the total
 * area, never adds rectangles, leaves no overlaps and puts each original cell in exactly one
 * result. Throughout, FloatRect holds x in left and right and z in top and bottom.
 */
#include "ai/PathManager.h"
#include "tests/support/TestLogs.h"

#include <gtest/gtest.h>

#include <random>

using namespace Wyrmhollow;

namespace {

using Rects = std::vector<Ogre::FloatRect>;

// x range then z range, as left, top, right, bottom.
Ogre::FloatRect cell(float x0, float x1, float z0, float z1)
{
    return Ogre::FloatRect(x0, z0, x1, z1);
}

// Lists each rectangle as its x range and then its z range, for failure messages.
std::string describe(const Rects& rects)
{
    std::string text;
    for (const auto& r : rects)
        text += "[" + std::to_string(r.left) + "," + std::to_string(r.right) + "]x[" +
                std::to_string(r.top) + "," + std::to_string(r.bottom) + "] ";
    return text;
}

class SegmentMergingTest : public ::testing::Test
{
protected:
    ~SegmentMergingTest() override { PathManager::destroySingleton(); }

    Testing::TestLogs logs_;
    PathManager& manager_ = PathManager::getSingleton();
};

TEST_F(SegmentMergingTest, MergeTable)
{
    // The expected results also fix their order. The deeper 1 by 2 cell comes before the 1 by 1
    // cell, and the 3 by 3 square comes before the 10 by 1 strip even though the strip has the
    // larger area. Equal scores keep their input order.
    const struct
    {
        const char* name;
        Rects segments;
        Rects merged;
    } cases[] = {
        {"single", {cell(0, 1, 0, 1)}, {cell(0, 1, 0, 1)}},
        {"side by side along x", {cell(0, 1, 0, 1), cell(1, 2, 0, 1)}, {cell(0, 2, 0, 1)}},
        {"deeper neighbour along x does not merge",
         {cell(0, 1, 0, 1), cell(1, 2, 0, 2)},
         {cell(1, 2, 0, 2), cell(0, 1, 0, 1)}},
        {"stacked along z", {cell(0, 1, 0, 1), cell(0, 1, 1, 2)}, {cell(0, 1, 0, 2)}},
        {"equal scores: the earlier seed first",
         {cell(5, 6, 0, 1), cell(0, 1, 0, 1)},
         {cell(5, 6, 0, 1), cell(0, 1, 0, 1)}},
        {"a square beats a longer strip",
         {cell(0, 10, 20, 21), cell(0, 3, 0, 3)},
         {cell(0, 3, 0, 3), cell(0, 10, 20, 21)}},
        {"two by two block", {cell(0, 1, 0, 1), cell(1, 2, 0, 1), cell(0, 1, 1, 2), cell(1, 2, 1, 2)},
         {cell(0, 2, 0, 2)}},
        {"segments without area are kept and the merging ends",
         {cell(0, 0, 0, 1), cell(3, 4, 2, 2)},
         {cell(0, 0, 0, 1), cell(3, 4, 2, 2)}},
    };
    for (const auto& c : cases) {
        Rects segments = c.segments;
        manager_.optimizeSegments(segments);
        EXPECT_EQ(segments, c.merged) << c.name << ": " << describe(segments);
    }
}

TEST_F(SegmentMergingTest, MergedRectanglesCoverTheSameGroundWithoutOverlap)
{
    // A fixed seed makes every round repeatable.
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        // A grid of cells of uneven widths and depths with some holes.
        std::vector<float> xs{0}, zs{0};
        for (int i = 0; i < 6; ++i) {
            // Each width and depth is 1, 2 or 3.
            xs.push_back(xs.back() + 1 + static_cast<float>(random() % 3));
            zs.push_back(zs.back() + 1 + static_cast<float>(random() % 3));
        }
        Rects segments;
        // About one cell in five is left out as a hole, so merging has to stop at gaps.
        for (size_t i = 0; i + 1 < xs.size(); ++i)
            for (size_t j = 0; j + 1 < zs.size(); ++j)
                if (random() % 5 != 0)
                    segments.push_back(cell(xs[i], xs[i + 1], zs[j], zs[j + 1]));
        const Rects original = segments;
        manager_.optimizeSegments(segments);

        double before = 0, after = 0;
        for (const auto& r : original)
            before += r.width() * r.height();
        for (const auto& r : segments)
            after += r.width() * r.height();
        // Merging only regroups ground, so the total area has to stay within 1e-3.
        EXPECT_NEAR(after, before, 1e-3) << "round " << round;
        EXPECT_LE(segments.size(), original.size());
        for (size_t a = 0; a < segments.size(); ++a)
            for (size_t b = a + 1; b < segments.size(); ++b) {
                const auto& p = segments[a];
                const auto& q = segments[b];
                // Rectangles that only touch along an edge do not count; an overlap has to be more
                // than 1e-3 on both axes.
                const bool overlap = std::min(p.right, q.right) - std::max(p.left, q.left) > 1e-3f &&
                                     std::min(p.bottom, q.bottom) - std::max(p.top, q.top) > 1e-3f;
                EXPECT_FALSE(overlap) << "round " << round << ": " << describe({p, q});
            }
        // Every original cell lies inside exactly one merged rectangle.
        for (const auto& r : original) {
            // The cell's centre is tested strictly inside, so an edge shared by two merged
            // rectangles is never counted for both.
            const float x = (r.left + r.right) / 2, z = (r.top + r.bottom) / 2;
            int holders = 0;
            for (const auto& m : segments)
                holders += x > m.left && x < m.right && z > m.top && z < m.bottom;
            EXPECT_EQ(holders, 1) << "round " << round;
        }
    }
}

TEST_F(SegmentMergingTest, FindSegmentAtUsesTheMinimumCornerWithTolerance)
{
    const Rects segments{cell(0, 1, 0, 1), cell(1, 2, 0, 1), cell(1, 2, 0, 1)};
    // (1.0005, -0.0005) is within tolerance of the minimum corner (1, 0). Of the two equal
    // rectangles there, the first one, index 1, is returned.
    EXPECT_EQ(findSegmentAt(segments, 1.0005f, -0.0005f), 1);
    // An offset of 0.002 is outside the tolerance, so no segment matches.
    EXPECT_EQ(findSegmentAt(segments, 1.002f, 0), -1);
    EXPECT_EQ(findSegmentAt(segments, 0, 0), 0);
}

} // namespace
