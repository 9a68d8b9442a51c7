#pragma once
#include <OgreVector.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace Wyrmhollow {

// Nodes bucketed by place in the XZ plane, so that the nodes nearest to a
// point can be visited in order without measuring every node of the graph.
class GraphNodeGrid
{
public:
    // The nodes as (id, position); ids need not be sorted.
    void build(const std::vector<std::pair<int, Ogre::Vector3>>& nodes);

    // Visits the nodes by ascending squared 3D distance to the point (equal
    // distances by ascending id) until accept(id) returns true; stores that
    // id in found and returns true, or returns false when no node is accepted.
    template <typename Accept>
    bool firstByDistance(const Ogre::Vector3& point, Accept accept, int& found) const;

private:
    struct Node
    {
        Ogre::Vector3 position;
        int id;
    };

    // (squared distance, id): ordered as the visits must be.
    using Candidate = std::pair<double, int>;

    static double squaredDistance(const Ogre::Vector3& a, const Ogre::Vector3& point)
    {
        const double dx = static_cast<double>(a.x) - point.x;
        const double dy = static_cast<double>(a.y) - point.y;
        const double dz = static_cast<double>(a.z) - point.z;
        return dx * dx + dy * dy + dz * dz;
    }

    // The column (or row) of a coordinate, clamped to the grid.
    long cellIndex(double value, double origin, long count) const
    {
        const double at = std::floor((value - origin) / cellSize_);
        if (!(at > 0))
            return 0;
        return at >= static_cast<double>(count - 1) ? count - 1 : static_cast<long>(at);
    }

    void collectCell(long column, long row, const Ogre::Vector3& point) const;

    double left_ = 0;
    double top_ = 0;
    double cellSize_ = 1;
    long columns_ = 0;
    long rows_ = 0;
    // Cell c holds nodes_[firstNode_[c], firstNode_[c + 1]); rows of columns.
    std::vector<uint32_t> firstNode_;
    std::vector<Node> nodes_;
    // The heap of collected candidates, kept between queries.
    mutable std::vector<Candidate> heap_;
};

template <typename Accept>
bool GraphNodeGrid::firstByDistance(const Ogre::Vector3& point, Accept accept, int& found) const
{
    if (nodes_.empty())
        return false;
    const auto later = [](const Candidate& a, const Candidate& b) { return b < a; };
    heap_.clear();
    if (!std::isfinite(point.x) || !std::isfinite(point.z)) {
        // No place to start from: every node is measured.
        for (long r = 0; r < rows_; ++r)
            for (long c = 0; c < columns_; ++c)
                collectCell(c, r, point);
        while (!heap_.empty()) {
            std::pop_heap(heap_.begin(), heap_.end(), later);
            const int id = heap_.back().second;
            heap_.pop_back();
            if (accept(id)) {
                found = id;
                return true;
            }
        }
        return false;
    }
    const long column = cellIndex(point.x, left_, columns_);
    const long row = cellIndex(point.z, top_, rows_);
    // A little is taken off the distance to the unvisited cells, so that a
    // node put into a neighbouring cell by rounding is still waited for.
    const double margin = 1e-4 * cellSize_ + 1e-4;
    for (long ring = 0;; ++ring) {
        const long c0 = column - ring, c1 = column + ring, r0 = row - ring, r1 = row + ring;
        for (long c = std::max(c0, 0L); c <= std::min(c1, columns_ - 1); ++c) {
            if (r0 >= 0)
                collectCell(c, r0, point);
            if (r1 < rows_ && r1 != r0)
                collectCell(c, r1, point);
        }
        for (long r = std::max(r0 + 1, 0L); r <= std::min(r1 - 1, rows_ - 1); ++r) {
            if (c0 >= 0)
                collectCell(c0, r, point);
            if (c1 < columns_ && c1 != c0)
                collectCell(c1, r, point);
        }
        // Every node outside the visited cells is at least this far away.
        double reach = std::numeric_limits<double>::infinity();
        if (c0 > 0)
            reach = std::min(reach, point.x - (left_ + static_cast<double>(c0) * cellSize_));
        if (c1 < columns_ - 1)
            reach = std::min(reach, left_ + static_cast<double>(c1 + 1) * cellSize_ - point.x);
        if (r0 > 0)
            reach = std::min(reach, point.z - (top_ + static_cast<double>(r0) * cellSize_));
        if (r1 < rows_ - 1)
            reach = std::min(reach, top_ + static_cast<double>(r1 + 1) * cellSize_ - point.z);
        const bool everything = reach == std::numeric_limits<double>::infinity();
        const double bound = everything ? reach : std::max(0.0, reach - margin);
        while (!heap_.empty() && (everything || heap_.front().first < bound * bound)) {
            std::pop_heap(heap_.begin(), heap_.end(), later);
            const int id = heap_.back().second;
            heap_.pop_back();
            if (accept(id)) {
                found = id;
                return true;
            }
        }
        if (everything)
            return false;
    }
}

} // namespace Wyrmhollow
