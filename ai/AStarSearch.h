#pragma once
#include "ai/Graph.h"
#include "ai/PathHeuristics.h"
#include "ai/PathLog.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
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
    };

    const Graph* graph_;
};

template <typename H>
std::vector<int> AStarSearch<H>::search(int sourceId, int targetId) const
{
    const GraphNode* goal = graph_->getNode(sourceId);
    graph_->getNode(targetId);
    const H heuristic;
    // Smallest f on top.
    auto later = [](const Entry& a, const Entry& b) { return a.f > b.f; };
    std::vector<Entry> open{Entry{0.0, 0.0, targetId, targetId}};
    std::unordered_set<int> closed;
    std::unordered_map<int, int> cameFrom;
    long expanded = 0;

    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), later);
        const Entry top = open.back();
        open.pop_back();
        if (closed.count(top.id))
            continue;
        ++expanded;
        cameFrom[top.id] = top.parent;
        if (top.id == sourceId) {
            std::vector<int> path{sourceId};
            for (int id = sourceId; id != targetId;) {
                id = cameFrom.at(id);
                path.push_back(id);
            }
            logPathMessage("Cycles (" + heuristicTypeName(typeid(H).name()) +
                           "): " + std::to_string(expanded));
            return path;
        }
        closed.insert(top.id);
        for (const auto& [neighbour, cost] : graph_->getNode(top.id)->neighbours_) {
            if (closed.count(neighbour->id_))
                continue;
            const double g = top.g + cost;
            const double h = heuristic(*goal, *graph_->getNode(neighbour->id_));
            open.push_back(Entry{g + h, g, neighbour->id_, top.id});
            std::push_heap(open.begin(), open.end(), later);
        }
    }
    return {};
}

} // namespace Wyrmhollow
