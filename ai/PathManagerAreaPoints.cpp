/*
 * Builds the links that cover the ground of one layout area. They are the four sides of its outer
 * rectangle, links between grid points placed outside the area's triangle footprint, and one link
 * from each rectangle corner to a nearby grid point. A script hook picks the grid spacing from the
 * area's surface. Visibility is tested against an outline graph made from the footprint's
 * triangles. Each phase logs the milliseconds it took.
 */
#include "ai/PathLog.h"
#include "ai/PathManager.h"
#include "ai/TriangleGeometry.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <set>
#include <sstream>

namespace Wyrmhollow {

namespace {

// More grid cells than this could never finish the cubic phases below.
constexpr double maximumGridCells = 1e6;

// Each log reports the time since the previous log, or since construction, and then restarts the
// clock.
class PhaseClock
{
public:
    void log(const std::string& phase)
    {
        const auto now = std::chrono::steady_clock::now();
        const long ms = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now - start_).count());
        logPathMessage("BENCHMARK " + phase + " " + std::to_string(ms) + " ms");
        start_ = now;
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Default stream formatting, so NaN and infinity still print as text.
std::string number(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

} // namespace

void PathManager::buildAreaPoints(const LayoutArea& area, PointPairs& out)
{
    const Ogre::FloatRect& r = area.outer;
    const double surface = static_cast<double>(r.right - r.left) * (r.bottom - r.top);
    const double spacing = hooks_.pointSpacing(surface);

    const std::array<Ogre::Vector3, 4> corners = {
        Ogre::Vector3(r.left, 0.3f, r.top), Ogre::Vector3(r.left, 0.3f, r.bottom),
        Ogre::Vector3(r.right, 0.3f, r.top), Ogre::Vector3(r.right, 0.3f, r.bottom)};
    // The ring: the left, top, bottom and right sides of the outer rectangle.
    PointPairs pairs{{corners[0], corners[1]},
                     {corners[0], corners[2]},
                     {corners[3], corners[1]},
                     {corners[3], corners[2]}};

    // Example: width 10 and spacing 3 give floor(4.33) = 4 columns; the last cell runs from 9 to
    // 10, clipped at the right edge.
    const double columns = std::floor((r.right - r.left) / spacing + 1);
    const double rows = std::floor((r.bottom - r.top) / spacing + 1);
    // Written as !(x <= max) so that a NaN cell count also takes this branch, which emits only the
    // ring.
    if (!std::isfinite(spacing) || spacing <= 0 || !(columns * rows <= maximumGridCells)) {
        logPathMessage("CalculateNaviMeshPointDensity gave the spacing " + number(spacing) +
                       " for an area of " + number(surface) +
                       ": no points inside the area");
        out.insert(out.end(), pairs.begin(), pairs.end());
        return;
    }
    const int cols = static_cast<int>(columns);
    const int rowCount = static_cast<int>(rows);

    // The outline graph: the sides shared by two triangles are dropped.
    Graph outline;
    const int vertexCount = static_cast<int>(area.vertices.size());
    for (int i = 0; i < vertexCount; ++i) {
        // Outline node ids equal the vertex indices, which phase 2 relies on when it records
        // visible vertices by index.
        auto* node = new GraphNode(area.vertices[static_cast<size_t>(i)]);
        node->id_ = i;
        outline.nodes_[i] = node;
    }
    for (size_t t = 0; t + 2 < area.indices.size(); t += 3) {
        const int i0 = area.indices[t], i1 = area.indices[t + 1], i2 = area.indices[t + 2];
        // Triangles with an out-of-range index are skipped instead of linking missing nodes.
        if (std::min({i0, i1, i2}) < 0 || std::max({i0, i1, i2}) >= vertexCount)
            continue;
        outline.addEdge(i0, i1, false);
        outline.addEdge(i0, i2, false);
        outline.addEdge(i2, i1, false);
    }
    outline.removePassableEdges();

    PhaseClock clock;
    // Phase 1: grid cell centres outside the footprint.
    std::vector<int> grid;
    const float step = static_cast<float>(spacing);
    for (int a = 0; a < cols; ++a) {
        for (int b = 0; b < rowCount; ++b) {
            const float x0 = r.left + a * step;
            const float z0 = r.top + b * step;
            const float x1 = std::min(x0 + step, r.right);
            const float z1 = std::min(z0 + step, r.bottom);
            const Ogre::Vector3 centre((x0 + x1) / 2, 0.3f, (z0 + z1) / 2);
            // A cell whose centre lies inside a footprint triangle gets no point.
            if (findTriangleAt(area.vertices, area.indices, centre))
                continue;
            const int id = outline.nextFreeId();
            auto* node = new GraphNode(centre);
            node->id_ = id;
            outline.nodes_[id] = node;
            grid.push_back(id);
        }
    }
    // Called after the grid nodes are added and before the first isSegmentClear.
    outline.invalidateWalls();
    clock.log("phase1");

    // Phase 2: the outline vertices each grid point sees.
    std::vector<std::set<int>> sees(grid.size());
    for (size_t g = 0; g < grid.size(); ++g) {
        const Ogre::Vector3 from = outline.getNode(grid[g])->position_;
        for (int v = 0; v < vertexCount; ++v)
            if (outline.isSegmentClear(from, area.vertices[static_cast<size_t>(v)]))
                sees[g].insert(v);
    }
    clock.log("phase2");

    // Phase 2.5: a point that sees no more than another present one goes.
    std::vector<bool> present(grid.size(), true);
    // std::includes is true when sees[o] is a subset of sees[g]. Of two points with equal sets,
    // the earlier one survives. Example: {1,2} against {1} drops the second point.
    for (size_t g = 0; g < grid.size(); ++g) {
        if (!present[g])
            continue;
        for (size_t o = 0; o < grid.size(); ++o)
            if (o != g && present[o] &&
                std::includes(sees[g].begin(), sees[g].end(), sees[o].begin(), sees[o].end()))
                present[o] = false;
    }
    std::vector<Ogre::Vector3> kept;
    for (size_t g = 0; g < grid.size(); ++g)
        if (present[g])
            kept.push_back(outline.getNode(grid[g])->position_);
    clock.log("phase2_5");

    // Phase 3: which kept points see each other.
    const size_t n = kept.size();
    std::vector<std::vector<int>> visible(n);
    // A matrix copy of the visibility lists, so phase 4 can test a pair directly.
    std::vector<std::vector<bool>> seen(n, std::vector<bool>(n, false));
    for (size_t j = 0; j < n; ++j)
        for (size_t k = 0; k < n; ++k)
            if (j != k && outline.isSegmentClear(kept[j], kept[k])) {
                visible[j].push_back(static_cast<int>(k));
                seen[j][k] = true;
            }
    clock.log("phase3");

    // Phase 4: the strictly longest side of every visible triangle goes.
    std::vector<std::vector<bool>> removed(n, std::vector<bool>(n, false));
    const auto mark = [&removed](size_t a, size_t b) { removed[a][b] = removed[b][a] = true; };
    // For each j, any two points k and l that j sees and that see each other form a triangle. Its
    // strictly longest side is marked. Sides 3, 4, 5 lose the 5; an equilateral triangle keeps all
    // three.
    for (size_t j = 0; j < n; ++j) {
        for (int kIndex : visible[j]) {
            const size_t k = static_cast<size_t>(kIndex);
            for (int lIndex : visible[j]) {
                const size_t l = static_cast<size_t>(lIndex);
                if (l == k || !seen[k][l])
                    continue;
                const float jk = kept[j].distance(kept[k]);
                const float jl = kept[j].distance(kept[l]);
                const float kl = kept[k].distance(kept[l]);
                if (jk > jl && jk > kl)
                    mark(j, k);
                else if (jk < jl && jl > kl)
                    mark(j, l);
                else if (jk < kl && jl < kl)
                    mark(k, l);
            }
        }
    }
    // Each unmarked ordered pair is emitted, so a pair visible in both directions appears once per
    // direction.
    for (size_t j = 0; j < n; ++j)
        for (int k : visible[j])
            if (!removed[j][static_cast<size_t>(k)])
                pairs.emplace_back(kept[j], kept[static_cast<size_t>(k)]);
    clock.log("phase4");

    // Phase 5: each ring corner links to the nearest kept point that sees it.
    Graph keptGraph;
    // This graph only serves to order kept points by distance from a corner.
    for (const Ogre::Vector3& point : kept) {
        const int id = keptGraph.nextFreeId();
        auto* node = new GraphNode(point);
        node->id_ = id;
        keptGraph.nodes_[id] = node;
    }
    for (const Ogre::Vector3& corner : corners) {
        // The first kept point that sees the corner is linked; a corner that no kept point sees
        // gets no link.
        for (int id : keptGraph.getNodesByDistance(corner)) {
            const Ogre::Vector3 point = keptGraph.getNode(id)->position_;
            if (outline.isSegmentClear(point, corner)) {
                pairs.emplace_back(point, corner);
                break;
            }
        }
    }
    clock.log("phase5");

    // Appends to out and keeps what the caller already collected.
    out.insert(out.end(), pairs.begin(), pairs.end());
    clock.log("phase6");
}

} // namespace Wyrmhollow
