/*
 * Builds and probes the bucket grid behind GraphNodeGrid. build sorts the nodes with a counting
 * sort into equal square cells that cover their XZ bounding box. collectCell pushes one cell's
 * nodes onto the shared candidate heap, which firstByDistance then pops. build discards the
 * previous grid first, and an empty list leaves no cells, so queries return at once.
 */
#include "ai/GraphNodeGrid.h"

namespace Wyrmhollow {

void GraphNodeGrid::build(const std::vector<std::pair<int, Ogre::Vector3>>& nodes)
{
    nodes_.clear();
    firstNode_.clear();
    heap_.clear();
    columns_ = rows_ = 0;
    if (nodes.empty())
        return;
    // The box is taken in X and Z only; y plays no part in which cell a node gets.
    double left = nodes[0].second.x, right = left;
    double top = nodes[0].second.z, bottom = top;
    for (const auto& entry : nodes) {
        left = std::min<double>(left, entry.second.x);
        right = std::max<double>(right, entry.second.x);
        top = std::min<double>(top, entry.second.z);
        bottom = std::max<double>(bottom, entry.second.z);
    }
    // std::min and std::max can pass over a NaN, so a NaN may never reach the box; that is why
    // each node is tested as well as the box sides.
    const bool measurable = std::isfinite(right - left) && std::isfinite(bottom - top) &&
                            std::all_of(nodes.begin(), nodes.end(), [](const auto& entry) {
                                return std::isfinite(entry.second.x) &&
                                       std::isfinite(entry.second.z);
                            });
    if (measurable) {
        // About two nodes per cell when they are spread evenly; at most a
        // few thousand cells along a side.
        const double width = std::max(right - left, 1e-3);
        const double height = std::max(bottom - top, 1e-3);
        // Example: 100 nodes over a 100 by 50 box give size sqrt(100 * 50 * 2 / 100) = 10, so 11
        // columns and 6 rows; the width / 4096 floor keeps a side at no more than 4097 cells.
        double size = std::sqrt(width * height * 2.0 / static_cast<double>(nodes.size()));
        size = std::max({size, width / 4096.0, height / 4096.0});
        left_ = left;
        top_ = top;
        cellSize_ = size;
        columns_ = static_cast<long>(width / size) + 1;
        rows_ = static_cast<long>(height / size) + 1;
    } else {
        // One cell: every query measures every node.
        left_ = top_ = 0;
        cellSize_ = 1;
        columns_ = rows_ = 1;
    }

    auto cellOf = [this](const Ogre::Vector3& p) {
        return static_cast<size_t>(cellIndex(p.z, top_, rows_) * columns_ +
                                   cellIndex(p.x, left_, columns_));
    };
    // Counting sort: each cell's count goes one slot further along, and the running sum then turns
    // firstNode_[c] into the start of cell c, with the last slot equal to the node total.
    firstNode_.assign(static_cast<size_t>(columns_ * rows_) + 1, 0u);
    for (const auto& entry : nodes)
        ++firstNode_[cellOf(entry.second) + 1];
    for (size_t c = 1; c < firstNode_.size(); ++c)
        firstNode_[c] += firstNode_[c - 1];
    nodes_.resize(nodes.size());
    // next holds each cell's write position, so nodes keep their input order inside a cell.
    std::vector<uint32_t> next(firstNode_.begin(), firstNode_.end() - 1);
    for (const auto& entry : nodes)
        nodes_[next[cellOf(entry.second)]++] = Node{entry.second, entry.first};
}

void GraphNodeGrid::collectCell(long column, long row, const Ogre::Vector3& point) const
{
    // With this comparator the std heap functions keep the smallest (distance, id) pair at the
    // front, so equal distances fall to the lower id.
    const auto later = [](const Candidate& a, const Candidate& b) { return b < a; };
    const size_t cell = static_cast<size_t>(row * columns_ + column);
    for (uint32_t n = firstNode_[cell]; n < firstNode_[cell + 1]; ++n) {
        heap_.emplace_back(squaredDistance(nodes_[n].position, point), nodes_[n].id);
        std::push_heap(heap_.begin(), heap_.end(), later);
    }
}

} // namespace Wyrmhollow
