#pragma once
#include "ai/Graph.h"

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <vector>

namespace Wyrmhollow {

// The came-from record of one graph search: the parent of every id reached so
// far. Ids within the range of the graph's keys and aliases live in a plain
// array, any others in a hash map.
class SearchParents
{
public:
    explicit SearchParents(const Graph& graph)
    {
        if (graph.nodes_.empty())
            return;
        long low = graph.nodes_.begin()->first;
        long high = graph.nodes_.rbegin()->first;
        if (!graph.aliases_.empty()) {
            low = std::min<long>(low, graph.aliases_.begin()->first);
            high = std::max<long>(high, graph.aliases_.rbegin()->first);
        }
        const long count = static_cast<long>(graph.nodes_.size() + graph.aliases_.size());
        if (high - low + 1 <= 4 * count + 64) {
            low_ = low;
            dense_.assign(static_cast<size_t>(high - low + 1), absent);
        }
    }

    // False when the id has a parent already.
    bool insert(int id, int parent)
    {
        if (long long* slot = denseSlot(id)) {
            if (*slot != absent)
                return false;
            *slot = parent;
            return true;
        }
        return sparse_.emplace(id, parent).second;
    }

    bool contains(int id) const
    {
        if (const long long* slot = const_cast<SearchParents*>(this)->denseSlot(id))
            return *slot != absent;
        return sparse_.count(id) != 0;
    }

    int parentOf(int id) const
    {
        if (const long long* slot = const_cast<SearchParents*>(this)->denseSlot(id))
            return static_cast<int>(*slot);
        return sparse_.at(id);
    }

private:
    // Below every int, so any parent id can be stored.
    static constexpr long long absent = LLONG_MIN;

    long long* denseSlot(int id)
    {
        const long at = static_cast<long>(id) - low_;
        if (at < 0 || at >= static_cast<long>(dense_.size()))
            return nullptr;
        return &dense_[static_cast<size_t>(at)];
    }

    long low_ = 0;
    std::vector<long long> dense_;
    std::unordered_map<int, int> sparse_;
};

} // namespace Wyrmhollow
