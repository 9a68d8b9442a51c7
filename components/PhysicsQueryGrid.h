#pragma once
#include <LinearMath/btVector3.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Wyrmhollow {

class GameObject;

// The query ghosts of one physics update, bucketed in square columns over
// the ground, so that each observer looks only at the ghosts of the columns
// its radius reaches instead of keeping broadphase pairs with every ghost
// near it. Filled anew every update; keeps its storage between updates.
class PhysicsQueryGrid
{
public:
    // Empties the grid; columns become `cellSize` wide (1 when not above 0).
    void reset(float cellSize);
    // A ghost at the origin with a value the caller keeps with it; one with
    // a non-finite origin is left out.
    void add(const btVector3& origin, GameObject* object, int tag);
    // Sorts the ghosts into their columns; call after the last add.
    void build();

    // Calls visit(object, tag, distance) for every ghost whose origin lies within
    // the radius of the centre (distance 0 included): column by column, and
    // within a column in the order the ghosts were added. Cheapest when the
    // radius is at most the column width.
    template <typename Visit>
    void forEachWithin(const btVector3& centre, float radius, Visit visit) const
    {
        if (!(radius >= 0.0f) || !isFinite(centre))
            return;
        const std::int64_t lowX = column(centre.x() - radius), highX = column(centre.x() + radius);
        const std::int64_t lowZ = column(centre.z() - radius), highZ = column(centre.z() + radius);
        if (highX - lowX > WideReach) {
            // A radius far wider than the columns: every ghost is a candidate.
            for (const Entry& entry : entries_) {
                const float distance = entry.origin.distance(centre);
                if (distance <= radius)
                    visit(entry.object, entry.tag, distance);
            }
            return;
        }
        // Only the rows holding ghosts are walked; within a row the cells
        // follow each other in z.
        const std::uint64_t lastRow = key(highX, 0) >> 32;
        for (auto row = firstRow(key(lowX, 0) >> 32); row != rows_.end() && row->row <= lastRow; ++row) {
            const std::uint64_t x = row->row << 32;
            const std::uint64_t last = x | (key(0, highZ) & RowMask);
            const auto end = entries_.begin() + std::ptrdiff_t(row->end);
            for (auto it = first(row->begin, row->end, x | (key(0, lowZ) & RowMask)); it != end && it->cell <= last;
                 ++it) {
                const float distance = it->origin.distance(centre);
                if (distance <= radius)
                    visit(it->object, it->tag, distance);
            }
        }
    }

private:
    static const std::int64_t WideReach = 16;

    struct Entry
    {
        std::uint64_t cell;
        int order;
        btVector3 origin;
        GameObject* object;
        int tag;
    };

    static bool isFinite(const btVector3& v);
    std::int64_t column(float coordinate) const;
    // Ordered by x, then z (columns lie within 31 bits either side of 0).
    static std::uint64_t key(std::int64_t x, std::int64_t z)
    {
        const std::int64_t half = std::int64_t(1) << 31;
        return (std::uint64_t(x + half) << 32) | std::uint64_t(z + half);
    }
    static const std::uint64_t RowMask = 0xffffffffu;
    // The ghosts of one column row (one x), entries_[begin, end).
    struct Row
    {
        std::uint64_t row;
        std::size_t begin, end;
    };
    std::vector<Row>::const_iterator firstRow(std::uint64_t row) const;
    // The first entry of entries_[begin, end) in the cell or after it.
    std::vector<Entry>::const_iterator first(std::size_t begin, std::size_t end, std::uint64_t cell) const;

    float cellSize_ = 1.0f;
    std::vector<Entry> entries_;
    std::vector<Row> rows_;
};

} // namespace Wyrmhollow
