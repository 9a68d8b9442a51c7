#include "components/PhysicsQueryGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Wyrmhollow {

namespace {

// A crowd's bounds hold at most this many cells per ghost (and a few
// more) before the grid keeps only the rows that hold ghosts.
const std::uint64_t CellsPerGhost = 16;
const std::uint64_t SpareCells = 4096;

} // namespace

void PhysicsQueryGrid::reset(float cellSize)
{
    cellSize_ = cellSize > 0.0f ? cellSize : 1.0f;
    entries_.clear();
    rows_.clear();
    dense_ = false;
    cellStarts_.clear();
}

void PhysicsQueryGrid::add(const btVector3& origin, GameObject* object, int tag)
{
    if (!isFinite(origin))
        return;
    entries_.push_back({key(column(origin.x()), column(origin.z())), int(entries_.size()), origin, object, tag});
}

void PhysicsQueryGrid::build()
{
    rows_.clear();
    dense_ = false;
    cellStarts_.clear();
    if (entries_.empty())
        return;
    const std::int64_t half = std::int64_t(1) << 31;
    std::int64_t lowX = std::numeric_limits<std::int64_t>::max(), highX = std::numeric_limits<std::int64_t>::min();
    std::int64_t lowZ = lowX, highZ = highX;
    for (const Entry& entry : entries_) {
        const std::int64_t x = std::int64_t(entry.cell >> 32) - half, z = std::int64_t(entry.cell & RowMask) - half;
        lowX = std::min(lowX, x);
        highX = std::max(highX, x);
        lowZ = std::min(lowZ, z);
        highZ = std::max(highZ, z);
    }
    const std::uint64_t most = CellsPerGhost * entries_.size() + SpareCells;
    const std::uint64_t height = std::uint64_t(highX - lowX) + 1, width = std::uint64_t(highZ - lowZ) + 1;
    if (height <= most && width <= most && height * width <= most) {
        // Counted into their cells in the order added: each cell keeps that order.
        dense_ = true;
        lowestX_ = lowX;
        lowestZ_ = lowZ;
        width_ = std::size_t(width);
        height_ = std::size_t(height);
        cellStarts_.assign(std::size_t(height * width) + 1, 0);
        auto cellOf = [&](const Entry& entry) {
            const std::int64_t x = std::int64_t(entry.cell >> 32) - half;
            const std::int64_t z = std::int64_t(entry.cell & RowMask) - half;
            return std::size_t(x - lowX) * width_ + std::size_t(z - lowZ);
        };
        for (const Entry& entry : entries_)
            ++cellStarts_[cellOf(entry) + 1];
        for (std::size_t c = 1; c < cellStarts_.size(); ++c)
            cellStarts_[c] += cellStarts_[c - 1];
        sorted_.resize(entries_.size());
        for (const Entry& entry : entries_)
            sorted_[cellStarts_[cellOf(entry)]++] = entry;
        // The counts moved each start to the next cell's: shift them back.
        for (std::size_t c = cellStarts_.size() - 1; c > 0; --c)
            cellStarts_[c] = cellStarts_[c - 1];
        cellStarts_[0] = 0;
        entries_.swap(sorted_);
        return;
    }
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return a.cell != b.cell ? a.cell < b.cell : a.order < b.order;
    });
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const std::uint64_t row = entries_[i].cell >> 32;
        if (rows_.empty() || rows_.back().row != row)
            rows_.push_back({row, i, i});
        rows_.back().end = i + 1;
    }
}

float PhysicsQueryGrid::squaredReach(float radius)
{
    // The root is correctly rounded, hence never decreasing: the squares
    // whose root is within the radius are those up to one bound, found by
    // stepping from the rounded square to the last one that still qualifies.
    const float infinity = std::numeric_limits<float>::infinity();
    float reach = radius * radius;
    while (reach > 0.0f && !(btSqrt(reach) <= radius))
        reach = std::nextafter(reach, 0.0f);
    while (reach < infinity && btSqrt(std::nextafter(reach, infinity)) <= radius)
        reach = std::nextafter(reach, infinity);
    return reach;
}

bool PhysicsQueryGrid::isFinite(const btVector3& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

std::vector<PhysicsQueryGrid::Row>::const_iterator PhysicsQueryGrid::firstRow(std::uint64_t row) const
{
    return std::lower_bound(rows_.begin(), rows_.end(), row,
                            [](const Row& r, std::uint64_t wanted) { return r.row < wanted; });
}

const PhysicsQueryGrid::Entry* PhysicsQueryGrid::first(std::size_t begin, std::size_t end, std::uint64_t cell) const
{
    return std::lower_bound(entries_.data() + begin, entries_.data() + end, cell,
                            [](const Entry& entry, std::uint64_t c) { return entry.cell < c; });
}

} // namespace Wyrmhollow
