#pragma once
#include "ai/Graph.h"
#include "ai/PathHeuristics.h"
#include "ai/PathLog.h"
#include "ai/SearchParents.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

namespace Wyrmhollow {

// A* over a Graph with the heuristic type H. The search runs from the target
// towards the source, so following the came-from chain from the source gives
// the ids in walking order.
template <typename H>
class AStarSearch
{
public:
    explicit AStarSearch(const Graph& graph) : graph_(&graph) {}

    // Ids from sourceId to targetId inclusive; empty when they are not
    // connected. Unknown ids throw "Graph::getNode, invalid index". A found
    // path logs "Path: Cycles (<heuristic>): <expanded nodes>".
    std::vector<int> search(int sourceId, int targetId) const;

private:
    struct Entry
    {
        double f;
        double g;
        int id;
        int parent;
        const GraphNode* node; // the node the id stands for
    };

    const Graph* graph_;
};

template <typename H>
std::vector<int> AStarSearch<H>::search(int sourceId, int targetId) const
{
    const GraphNode* goal = graph_->getNode(sourceId);
    const GraphNode* start = graph_->getNode(targetId);
    const H heuristic;
    // Without aliases a neighbour is the node stored under its own id, so the
    // lookup by id can be skipped.
    const bool resolveIds = !graph_->aliases_.empty();
    // Smallest f on top.
    auto later = [](const Entry& a, const Entry& b) { return a.f > b.f; };
    std::vector<Entry> open{Entry{0.0, 0.0, targetId, targetId, start}};
    open.reserve(64);
    // An id with a parent has been expanded: it is closed.
    SearchParents cameFrom(*graph_);
    long expanded = 0;

    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), later);
        const Entry top = open.back();
        open.pop_back();
        if (!cameFrom.insert(top.id, top.parent))
            continue; // closed already
        ++expanded;
        if (top.id == sourceId) {
            std::vector<int> path{sourceId};
            for (int id = sourceId; id != targetId;) {
                id = cameFrom.parentOf(id);
                path.push_back(id);
            }
            static const std::string name = heuristicTypeName(typeid(H).name());
            logPathMessage("Cycles (" + name + "): " + std::to_string(expanded));
            return path;
        }
        for (const auto& [neighbour, cost] : top.node->neighbours_) {
            if (cameFrom.contains(neighbour->id_))
                continue;
            const GraphNode* next = resolveIds ? graph_->getNode(neighbour->id_) : neighbour;
            const double g = top.g + cost;
            open.push_back(Entry{g + heuristic(*goal, *next), g, neighbour->id_, top.id, next});
            std::push_heap(open.begin(), open.end(), later);
        }
    }
    return {};
}

} // namespace Wyrmhollow
