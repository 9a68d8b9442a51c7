/*
 * Indexes wall segments by the XZ cells they pass through, so a segment query only gathers nearby
 * walls. build takes the bounding box of the finite endpoints, sizes square cells for roughly one
 * wall per cell, and files each wall number into every cell that its thin per-row band touches.
 * candidates walks the rows of the query segment the same way, stamps each wall with the query
 * counter so it is listed once, and sorts the result. With no grid, or with a non-finite query
 * endpoint, every wall number is returned.
 */
#include "ai/WallGrid.h"

#include <algorithm>
#include <cmath>

namespace Wyrmhollow {

namespace {

// Walls and segments are widened by this much, so that touching and
// end-on-the-line cases land in the cells on both sides of a border.
constexpr float margin = 0.01f;
// Caps the grid at 256 by 256 cells however many walls there are; build then enlarges the cells so
// that the capped count still spans the extent.
constexpr int maximumCellsPerSide = 256;

bool finite(const Ogre::Vector3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.z);
}

} // namespace

void WallGrid::clear()
{
    wallCount_ = 0;
    columns_ = rows_ = 0;
    cells_.clear();
    listedBy_.clear();
}

void WallGrid::build(const std::vector<std::pair<Ogre::Vector3, Ogre::Vector3>>& walls)
{
    clear();
    wallCount_ = static_cast<int>(walls.size());
    // Stamp 0 means never listed; query_ restarts at 0 and candidates increments it before use, so
    // no fresh stamp can match.
    listedBy_.assign(walls.size(), 0);
    query_ = 0;
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    bool first = true;
    for (const auto& [a, b] : walls) {
        if (!finite(a) || !finite(b))
            continue;
        for (const Ogre::Vector3* p : {&a, &b}) {
            minX = first ? p->x : std::min(minX, p->x);
            maxX = first ? p->x : std::max(maxX, p->x);
            minZ = first ? p->z : std::min(minZ, p->z);
            maxZ = first ? p->z : std::max(maxZ, p->z);
            first = false;
        }
    }
    if (first)
        return; // no usable wall: every query lists every wall
    const float width = std::max(maxX - minX, margin);
    const float depth = std::max(maxZ - minZ, margin);
    // About one wall per cell.
    const float perSide = std::sqrt(static_cast<float>(walls.size()));
    cellSize_ = std::max(std::max(width, depth) / std::max(perSide, 1.0f), margin);
    columns_ = std::min(static_cast<int>(width / cellSize_) + 1, maximumCellsPerSide);
    rows_ = std::min(static_cast<int>(depth / cellSize_) + 1, maximumCellsPerSide);
    // Example: 100 walls over 50 by 20 give perSide 10, a cell of 5, 11 columns and 5 rows. The
    // cell then becomes max(50/11, 20/5) x 1.0001, about 4.546, so the 11 columns cover the full
    // width and the far edge floors inside the last column.
    cellSize_ = std::max(width / columns_, depth / rows_) * 1.0001f;
    left_ = minX;
    top_ = minZ;
    cells_.assign(static_cast<size_t>(columns_ * rows_), {});
    for (int w = 0; w < wallCount_; ++w) {
        const auto& [a, b] = walls[static_cast<size_t>(w)];
        if (!finite(a) || !finite(b)) {
            // Listed in every cell, so it is never skipped.
            addCells(minX, minZ, maxX, maxZ, w);
            continue;
        }
        // A wall touches the cells its extent covers; a thin band suffices
        // for the walls of a level, which run along the axes or are short.
        const float dz = b.z - a.z;
        // Rows run from just above the wall to just below it, so a wall that ends on a row border
        // lands in both rows.
        for (int row = rowOf(std::min(a.z, b.z) - margin);
             row <= rowOf(std::max(a.z, b.z) + margin); ++row) {
            const float bandTop = top_ + row * cellSize_ - margin;
            const float bandBottom = bandTop + cellSize_ + 2 * margin;
            float xLow = std::min(a.x, b.x), xHigh = std::max(a.x, b.x);
            // For a sloped wall, only the x span of the part inside this row's band counts,
            // clamped to the wall's ends. t0 and t1 come out swapped when b lies above a, hence
            // the min and max. A wall parallel to x keeps its whole x span.
            if (std::fabs(dz) > 1e-6f) {
                const float t0 = std::clamp((bandTop - a.z) / dz, 0.0f, 1.0f);
                const float t1 = std::clamp((bandBottom - a.z) / dz, 0.0f, 1.0f);
                const float x0 = a.x + (b.x - a.x) * t0, x1 = a.x + (b.x - a.x) * t1;
                xLow = std::min(x0, x1);
                xHigh = std::max(x0, x1);
            }
            for (int column = columnOf(xLow - margin); column <= columnOf(xHigh + margin); ++column)
                cells_[static_cast<size_t>(row * columns_ + column)].push_back(w);
        }
    }
}

void WallGrid::addCells(float x0, float z0, float x1, float z1, int wall)
{
    for (int row = rowOf(z0); row <= rowOf(z1); ++row)
        for (int column = columnOf(x0); column <= columnOf(x1); ++column)
            cells_[static_cast<size_t>(row * columns_ + column)].push_back(wall);
}

int WallGrid::columnOf(float x) const
{
    // Floors to a cell index and clamps to the border columns, so coordinates outside the grid map
    // to its outer cells.
    return std::clamp(static_cast<int>(std::floor((x - left_) / cellSize_)), 0, columns_ - 1);
}

int WallGrid::rowOf(float z) const
{
    return std::clamp(static_cast<int>(std::floor((z - top_) / cellSize_)), 0, rows_ - 1);
}

void WallGrid::collectRow(int row, float xLow, float xHigh, std::vector<int>& out)
{
    // A wall already stamped with this query's number was listed from an earlier cell or row and
    // is skipped.
    for (int column = columnOf(xLow - margin); column <= columnOf(xHigh + margin); ++column)
        for (int wall : cells_[static_cast<size_t>(row * columns_ + column)])
            if (listedBy_[static_cast<size_t>(wall)] != query_) {
                listedBy_[static_cast<size_t>(wall)] = query_;
                out.push_back(wall);
            }
}

void WallGrid::candidates(const Ogre::Vector3& from, const Ogre::Vector3& to,
                          std::vector<int>& out)
{
    out.clear();
    if (cells_.empty() || !finite(from) || !finite(to)) {
        for (int w = 0; w < wallCount_; ++w)
            out.push_back(w);
        return;
    }
    // A counter that wraps to 0 would match never-listed stamps and could match stale ones, so all
    // stamps are cleared and counting restarts at 1.
    if (++query_ == 0) {
        std::fill(listedBy_.begin(), listedBy_.end(), 0u);
        query_ = 1;
    }
    // Cells outside the grid are clamped to its border cells, which hold
    // every wall that reaches that far.
    const float dz = to.z - from.z;
    for (int row = rowOf(std::min(from.z, to.z) - margin);
         row <= rowOf(std::max(from.z, to.z) + margin); ++row) {
        float xLow = std::min(from.x, to.x), xHigh = std::max(from.x, to.x);
        // Border rows keep the segment's full x span because parts of the segment beyond the grid
        // clamp into them, and band clipping there could miss walls those parts reach.
        if (std::fabs(dz) > 1e-6f && row > 0 && row < rows_ - 1) {
            const float bandTop = top_ + row * cellSize_ - margin;
            const float bandBottom = bandTop + cellSize_ + 2 * margin;
            const float t0 = std::clamp((bandTop - from.z) / dz, 0.0f, 1.0f);
            const float t1 = std::clamp((bandBottom - from.z) / dz, 0.0f, 1.0f);
            const float x0 = from.x + (to.x - from.x) * t0, x1 = from.x + (to.x - from.x) * t1;
            xLow = std::min(x0, x1);
            xHigh = std::max(x0, x1);
        }
        collectRow(row, xLow, xHigh, out);
    }
    // Cells are visited row by row, so the collected numbers arrive unordered.
    std::sort(out.begin(), out.end());
}

} // namespace Wyrmhollow
