#pragma once
#include "ai/Graph.h"
#include "ai/PathHeuristics.h"
#include "ai/PathLog.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string>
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
    // One open entry; ids are the dense numbers of the graph's search index.
    struct Entry
    {
        double f;
        double g;
        uint32_t id;
        uint32_t parent;
    };

    // What a search needs besides the graph, kept between the searches of a
    // thread so that nothing is allocated or cleared per search: an id is
    // closed when its mark equals the current search's.
    struct Scratch
    {
        std::vector<Entry> open;
        std::vector<uint32_t> closedBy;
        std::vector<uint32_t> parents;
        uint32_t search = 0;
        std::string line;
    };

    static Scratch& scratch()
    {
        thread_local Scratch shared;
        return shared;
    }

    void logExpansions(Scratch& shared, long expanded) const;

    const Graph* graph_;
};

template <typename H>
std::vector<int> AStarSearch<H>::search(int sourceId, int targetId) const
{
    graph_->getNode(sourceId);
    graph_->getNode(targetId);
    const GraphSearchIndex& index = graph_->searchIndex();
    const long sourceAt = index.indexOf(sourceId);
    const long targetAt = index.indexOf(targetId);
    if (sourceAt < 0 || targetAt < 0)
        throw std::runtime_error("Graph::getNode, invalid index");
    const uint32_t source = static_cast<uint32_t>(sourceAt);
    const uint32_t target = static_cast<uint32_t>(targetAt);

    Scratch& shared = scratch();
    if (shared.closedBy.size() < index.size()) {
        shared.closedBy.assign(index.size(), 0u);
        shared.parents.resize(index.size());
        shared.search = 0;
    }
    if (++shared.search == 0) {
        std::fill(shared.closedBy.begin(), shared.closedBy.end(), 0u);
        shared.search = 1;
    }
    const uint32_t search = shared.search;
    uint32_t* const closedBy = shared.closedBy.data();
    uint32_t* const parents = shared.parents.data();
    const Ogre::Vector3* const positions = index.positions_.data();
    const uint32_t* const firstLink = index.firstLink_.data();
    const GraphSearchIndex::Link* const links = index.links_.data();
    const Ogre::Vector3 goal = positions[source];
    const H heuristic;

    // Smallest f on top; equal f keep the order the heap gives them.
    auto later = [](const Entry& a, const Entry& b) { return a.f > b.f; };
    std::vector<Entry>& open = shared.open;
    open.clear();
    open.push_back(Entry{0.0, 0.0, target, target});
    long expanded = 0;

    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), later);
        const Entry top = open.back();
        open.pop_back();
        if (closedBy[top.id] == search)
            continue;
        closedBy[top.id] = search;
        parents[top.id] = top.parent;
        ++expanded;
        if (top.id == source) {
            std::vector<int> path{sourceId};
            for (uint32_t at = source; at != target;) {
                at = parents[at];
                path.push_back(index.ids_[at]);
            }
            logExpansions(shared, expanded);
            return path;
        }
        for (uint32_t l = firstLink[top.id], end = firstLink[top.id + 1]; l < end; ++l) {
            const uint32_t next = links[l].to;
            if (next == GraphSearchIndex::Unresolved)
                throw std::runtime_error("Graph::getNode, invalid index");
            if (closedBy[next] == search)
                continue;
            const double g = top.g + links[l].cost;
            open.push_back(Entry{g + heuristic(goal, positions[next]), g, next, top.id});
            std::push_heap(open.begin(), open.end(), later);
        }
    }
    return {};
}

template <typename H>
void AStarSearch<H>::logExpansions(Scratch& shared, long expanded) const
{
    static const std::string name = heuristicTypeName(typeid(H).name());
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, expanded);
    std::string& line = shared.line;
    line.assign("Cycles (");
    line += name;
    line += "): ";
    line.append(digits, written.ptr);
    logPathMessage(line);
}

} // namespace Wyrmhollow
