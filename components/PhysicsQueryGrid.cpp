#include "components/PhysicsQueryGrid.h"

#include <algorithm>
#include <cmath>

namespace Wyrmhollow {

namespace {

// Columns further out are clamped: the keys keep 32 bits per axis.
const double ColumnLimit = 1 << 30;

} // namespace

void PhysicsQueryGrid::reset(float cellSize)
{
    cellSize_ = cellSize > 0.0f ? cellSize : 1.0f;
    entries_.clear();
    rows_.clear();
}

void PhysicsQueryGrid::add(const btVector3& origin, GameObject* object, int tag)
{
    if (!isFinite(origin))
        return;
    entries_.push_back({key(column(origin.x()), column(origin.z())), int(entries_.size()), origin, object, tag});
}

void PhysicsQueryGrid::build()
{
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return a.cell != b.cell ? a.cell < b.cell : a.order < b.order;
    });
    rows_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const std::uint64_t row = entries_[i].cell >> 32;
        if (rows_.empty() || rows_.back().row != row)
            rows_.push_back({row, i, i});
        rows_.back().end = i + 1;
    }
}

bool PhysicsQueryGrid::isFinite(const btVector3& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

std::int64_t PhysicsQueryGrid::column(float coordinate) const
{
    const double c = std::floor(double(coordinate) / double(cellSize_));
    return std::int64_t(std::clamp(c, -ColumnLimit, ColumnLimit));
}

std::vector<PhysicsQueryGrid::Row>::const_iterator PhysicsQueryGrid::firstRow(std::uint64_t row) const
{
    return std::lower_bound(rows_.begin(), rows_.end(), row,
                            [](const Row& r, std::uint64_t wanted) { return r.row < wanted; });
}

std::vector<PhysicsQueryGrid::Entry>::const_iterator PhysicsQueryGrid::first(std::size_t begin, std::size_t end,
                                                                              std::uint64_t cell) const
{
    return std::lower_bound(entries_.begin() + std::ptrdiff_t(begin), entries_.begin() + std::ptrdiff_t(end), cell,
                            [](const Entry& entry, std::uint64_t c) { return entry.cell < c; });
}

} // namespace Wyrmhollow
