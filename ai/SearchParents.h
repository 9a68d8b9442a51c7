#pragma once
#include "ai/Graph.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace Wyrmhollow {

// The came-from record of one graph search: the parent of every id reached so
// far. Ids within the range of the graph's keys and aliases live in arrays
// that the searches of a thread share (marked per search, so nothing is
// cleared between searches), any others in a hash map. Only one record may
// be in use per thread at a time.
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
        if (high - low + 1 > 4 * count + 64)
            return;
        Shared& shared = sharedArrays();
        const size_t size = static_cast<size_t>(high - low + 1);
        if (++shared.search == 0 || shared.marks.size() < size) {
            shared.marks.assign(std::max(size, shared.marks.size()), 0u);
            shared.parents.resize(shared.marks.size());
            shared.search = 1;
        }
        low_ = low;
        size_ = size;
        search_ = shared.search;
        marks_ = shared.marks.data();
        parents_ = shared.parents.data();
    }

    SearchParents(const SearchParents&) = delete;
    SearchParents& operator=(const SearchParents&) = delete;

    // False when the id has a parent already.
    bool insert(int id, int parent)
    {
        const long at = slot(id);
        if (at < 0)
            return sparse_.emplace(id, parent).second;
        if (marks_[at] == search_)
            return false;
        marks_[at] = search_;
        parents_[at] = parent;
        return true;
    }

    bool contains(int id) const
    {
        const long at = slot(id);
        return at < 0 ? sparse_.count(id) != 0 : marks_[at] == search_;
    }

    int parentOf(int id) const
    {
        const long at = slot(id);
        return at < 0 ? sparse_.at(id) : parents_[at];
    }

private:
    struct Shared
    {
        std::vector<unsigned> marks;
        std::vector<int> parents;
        unsigned search = 0;
    };

    static Shared& sharedArrays()
    {
        thread_local Shared shared;
        return shared;
    }

    // The array slot of the id, or -1 when it lives in the hash map.
    long slot(int id) const
    {
        const long at = static_cast<long>(id) - low_;
        return at >= 0 && at < static_cast<long>(size_) ? at : -1;
    }

    long low_ = 0;
    size_t size_ = 0;
    unsigned search_ = 0;
    unsigned* marks_ = nullptr;
    int* parents_ = nullptr;
    std::unordered_map<int, int> sparse_;
};

} // namespace Wyrmhollow
