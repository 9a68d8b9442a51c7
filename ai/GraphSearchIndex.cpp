/*
 * Rebuilds the search index from a graph's current nodes_ and aliases_. Keys get dense numbers
 * from 0 in ascending id order. After them come the aliases that are not also keys and whose
 * target is a key; an alias whose target is missing, or is itself only an alias, gets no number.
 * Each numbered id then records its node's position and links, and the navigable keys go into the
 * place grid.
 */
#include "ai/GraphSearchIndex.h"

#include "ai/Graph.h"

#include <algorithm>

namespace Wyrmhollow {

void GraphSearchIndex::build(const Graph& graph)
{
    ids_.clear();
    positions_.clear();
    firstLink_.clear();
    links_.clear();
    byId_.clear();
    sparseById_.clear();
    builtNodes_ = graph.nodes_.size();
    builtAliases_ = graph.aliases_.size();

    // Keys first, then the aliases that name a node (a key shadows an alias).
    std::vector<const GraphNode*> nodes;
    nodes.reserve(graph.nodes_.size() + graph.aliases_.size());
    for (const auto& [id, node] : graph.nodes_) {
        ids_.push_back(id);
        nodes.push_back(node);
    }
    for (const auto& [alias, target] : graph.aliases_) {
        if (graph.nodes_.count(alias))
            continue;
        auto found = graph.nodes_.find(target);
        if (found == graph.nodes_.end())
            continue;
        ids_.push_back(alias);
        // An alias shares its target's node, so it gets its own copy of the same position and
        // links.
        nodes.push_back(found->second);
    }
    if (ids_.empty()) {
        navigableNodes_.build({});
        return;
    }

    const auto [lowest, highest] = std::minmax_element(ids_.begin(), ids_.end());
    low_ = *lowest;
    const long span = static_cast<long>(*highest) - low_ + 1;
    // Example: ids 0 to 9 plus 1000 span 1001, which is above 4 * 11 + 64 = 108, so a hash map is
    // used instead of a 1001-slot array.
    sparse_ = span > 4 * static_cast<long>(ids_.size()) + 64;
    if (sparse_) {
        sparseById_.reserve(ids_.size());
        for (size_t i = 0; i < ids_.size(); ++i)
            sparseById_.emplace(ids_[i], static_cast<int32_t>(i));
    } else {
        // Slots of ids that name nothing keep -1.
        byId_.assign(static_cast<size_t>(span), -1);
        for (size_t i = 0; i < ids_.size(); ++i)
            byId_[static_cast<size_t>(ids_[i] - low_)] = static_cast<int32_t>(i);
    }

    positions_.reserve(nodes.size());
    firstLink_.reserve(nodes.size() + 1);
    size_t linkCount = 0;
    for (const GraphNode* node : nodes)
        linkCount += node->neighbours_.size();
    links_.reserve(linkCount);
    for (const GraphNode* node : nodes) {
        positions_.push_back(node->position_);
        firstLink_.push_back(static_cast<uint32_t>(links_.size()));
        for (const auto& [neighbour, cost] : node->neighbours_) {
            // The neighbour is looked up by its own id_, so a link to a node whose id_ differs
            // from its key resolves, or fails, as that id_.
            const long to = indexOf(neighbour->id_);
            links_.push_back(Link{cost, to < 0 ? Unresolved : static_cast<uint32_t>(to)});
        }
    }
    firstLink_.push_back(static_cast<uint32_t>(links_.size()));

    std::vector<std::pair<int, Ogre::Vector3>> navigable;
    for (const auto& [id, node] : graph.nodes_)
        if (node->navigable_)
            navigable.emplace_back(id, node->position_);
    navigableNodes_.build(navigable);
}

} // namespace Wyrmhollow
