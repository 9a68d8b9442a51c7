#pragma once
#include <LinearMath/btVector3.h>

#include <algorithm>
#include <cmath>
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

    // One ghost a query found.
    struct Found
    {
        GameObject* object;
        int tag;
        float distance;
    };

    // Calls visit(object, tag, distance) for every ghost whose origin lies within
    // the radius of the centre (distance 0 included): column by column, and
    // within a column in the order the ghosts were added. Cheapest when the
    // radius is at most the column width.
    template <typename Visit>
    void forEachWithin(const btVector3& centre, float radius, Visit visit) const
    {
        if (!(radius >= 0.0f) || !isFinite(centre))
            return;
        const float reach = squaredReach(radius);
        forEachRun(centre, radius, [&](const Entry* from, const Entry* to) {
            for (; from != to; ++from) {
                const float squared = (centre - from->origin).length2();
                if (squared <= reach)
                    visit(from->object, from->tag, btSqrt(squared));
            }
        });
    }

    // The ghosts forEachWithin would visit, in its order, in found[0, count):
    // the count is returned, and found grows to hold every ghost of the grid
    // (its storage is the caller's, kept between queries). No branch depends
    // on whether a ghost is in range, so a crowd where half the ghosts
    // looked at are out of reach costs no mispredictions.
    std::size_t collectWithin(const btVector3& centre, float radius, std::vector<Found>& found) const
    {
        if (found.size() < entries_.size())
            found.resize(entries_.size());
        if (!(radius >= 0.0f) || !isFinite(centre))
            return 0;
        const float reach = squaredReach(radius);
        Found* out = found.data();
        std::size_t count = 0;
        forEachRun(centre, radius, [&](const Entry* from, const Entry* to) {
            // Copies the stores below cannot touch.
            const btVector3 at = centre;
            const float most = reach;
            Found* next = out + count;
            for (; from != to; ++from) {
                const float squared = (at - from->origin).length2();
                *next = {from->object, from->tag, squared};
                next += squared <= most ? 1 : 0;
            }
            count = std::size_t(next - out);
        });
        for (std::size_t i = 0; i < count; ++i)
            out[i].distance = btSqrt(out[i].distance);
        return count;
    }

    // The largest squared distance whose root is at most the radius, so that
    // comparing squares keeps exactly the ghosts whose distance is.
    static float squaredReach(float radius);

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

    // Calls run(from, to) for every run [from, to) of entries in the
    // columns the radius reaches round the centre (both checked by the
    // caller), in the visiting order.
    template <typename Run>
    void forEachRun(const btVector3& centre, float radius, Run run) const
    {
        const std::int64_t lowX = column(centre.x() - radius), highX = column(centre.x() + radius);
        const std::int64_t lowZ = column(centre.z() - radius), highZ = column(centre.z() + radius);
        const Entry* entries = entries_.data();
        if (highX - lowX > WideReach) {
            // A radius far wider than the columns: every ghost is a candidate.
            run(entries, entries + entries_.size());
            return;
        }
        if (dense_) {
            // Every cell of the ghosts' bounds has its range of entries: a
            // row's cells from lowZ to highZ are one run of entries.
            const std::int64_t fromZ = std::max(lowZ, lowestZ_) - lowestZ_;
            const std::int64_t toZ = std::min(highZ, lowestZ_ + std::int64_t(width_) - 1) - lowestZ_;
            if (fromZ > toZ)
                return;
            const std::int64_t toX = std::min(highX, lowestX_ + std::int64_t(height_) - 1);
            for (std::int64_t x = std::max(lowX, lowestX_); x <= toX; ++x) {
                const std::size_t row = std::size_t(x - lowestX_) * width_;
                run(entries + cellStarts_[row + std::size_t(fromZ)], entries + cellStarts_[row + std::size_t(toZ) + 1]);
            }
            return;
        }
        // Only the rows holding ghosts are walked; within a row the cells
        // follow each other in z.
        const std::uint64_t lastRow = key(highX, 0) >> 32;
        for (auto row = firstRow(key(lowX, 0) >> 32); row != rows_.end() && row->row <= lastRow; ++row) {
            const std::uint64_t x = row->row << 32;
            run(first(row->begin, row->end, x | (key(0, lowZ) & RowMask)),
                first(row->begin, row->end, (x | (key(0, highZ) & RowMask)) + 1));
        }
    }

    static bool isFinite(const btVector3& v);
    std::int64_t column(float coordinate) const
    {
        // Columns further out are clamped: the keys keep 32 bits per axis.
        const double limit = double(std::int64_t(1) << 30);
        return std::int64_t(std::clamp(std::floor(double(coordinate) / double(cellSize_)), -limit, limit));
    }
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
    const Entry* first(std::size_t begin, std::size_t end, std::uint64_t cell) const;

    float cellSize_ = 1.0f;
    std::vector<Entry> entries_;
    std::vector<Row> rows_;
    // When the ghosts' bounds hold few cells more than ghosts, build()
    // lays them out densely instead of in rows_: the cells of the bounds
    // `height_` rows of `width_` from column (lowestX_, lowestZ_), the
    // entries of cell c being entries_[cellStarts_[c], cellStarts_[c + 1]).
    bool dense_ = false;
    std::int64_t lowestX_ = 0, lowestZ_ = 0;
    std::size_t width_ = 1, height_ = 1;
    std::vector<std::uint32_t> cellStarts_;
    // build()'s second array of entries (storage kept).
    std::vector<Entry> sorted_;
};

} // namespace Wyrmhollow
