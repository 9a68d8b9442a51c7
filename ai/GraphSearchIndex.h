#pragma once
#include "ai/GraphNodeGrid.h"

#include <OgreVector.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Wyrmhollow {

class Graph;

// The graph's links laid out for searching: every id that names a node (keys
// and aliases) gets a dense number, and the links of each id lie side by side
// in one array, in the order of the node's neighbour map. A neighbour is
// resolved by its id as getNode would, once, when the index is built. The
// graph rebuilds its index after every change to its nodes or links.
class GraphSearchIndex
{
public:
    // Marks a link whose neighbour id names no node: a search that reaches it
    // fails the way Graph::getNode does.
    static constexpr uint32_t Unresolved = 0xffffffffu;

    struct Link
    {
        double cost;
        uint32_t to;
    };

    void build(const Graph& graph);

    // The dense number of the id, or -1 when it names no node.
    long indexOf(int id) const
    {
        if (!sparse_) {
            const long at = static_cast<long>(id) - low_;
            return at >= 0 && at < static_cast<long>(byId_.size()) ? byId_[static_cast<size_t>(at)]
                                                                    : -1L;
        }
        auto found = sparseById_.find(id);
        return found == sparseById_.end() ? -1 : found->second;
    }

    size_t size() const { return ids_.size(); }
    // The node sizes the index was built from (keys, aliases): a graph changed
    // by hand without invalidation is noticed by them.
    size_t builtNodes() const { return builtNodes_; }
    size_t builtAliases() const { return builtAliases_; }

    // Per dense number: the id, the position of the node it names and its
    // links as [firstLink_[i], firstLink_[i + 1]) in links_.
    std::vector<int> ids_;
    std::vector<Ogre::Vector3> positions_;
    std::vector<uint32_t> firstLink_;
    std::vector<Link> links_;
    // The navigable nodes of the graph's keys, by place.
    GraphNodeGrid navigableNodes_;

private:
    long low_ = 0;
    bool sparse_ = false;
    std::vector<int32_t> byId_;
    std::unordered_map<int, int32_t> sparseById_;
    size_t builtNodes_ = 0;
    size_t builtAliases_ = 0;
};

} // namespace Wyrmhollow
