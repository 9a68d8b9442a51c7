/*
 * Holds a navigation graph. Nodes are heap-allocated and keyed by id, with aliases that map merged
 * ids to the node kept for them. Edge records are either passable links or walls. Caches are built
 * on demand: a hash index that finds repeated records, a grid of walls for segment tests, and a
 * search index for nearest-node queries. The mutators call linksChanged and drop or rebuild the
 * caches they make stale. save writes the nodes and aliases. load parses a file into a temporary
 * graph, rebuilds the links from the stored neighbour lists, and swaps the result in only after
 * the whole input has parsed.
 */
#include "ai/Graph.h"

#include "ai/BinaryFields.h"
#include "ai/SegmentIntersection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <unordered_set>

namespace Wyrmhollow {

namespace {

// The link length as the graph measures it: single precision, widened.
double linkCost(const Ogre::Vector3& a, const Ogre::Vector3& b)
{
    // addEdge and load both take costs from here, so the same pair of positions always gives the
    // same cost; the edge index depends on that to recognise a repeated pair.
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return static_cast<double>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// (squared 3D distance, id) of every (navigable) node.
std::vector<std::pair<double, int>> distancesTo(const std::map<int, GraphNode*>& nodes,
                                                const Ogre::Vector3& point, bool navigableOnly)
{
    std::vector<std::pair<double, int>> order;
    order.reserve(nodes.size());
    for (const auto& [id, node] : nodes) {
        if (navigableOnly && !node->navigable_)
            continue;
        // Each coordinate is widened to double before subtracting, so the squared distance keeps
        // more precision than float arithmetic would.
        const double dx = static_cast<double>(node->position_.x) - point.x;
        const double dy = static_cast<double>(node->position_.y) - point.y;
        const double dz = static_cast<double>(node->position_.z) - point.z;
        order.emplace_back(dx * dx + dy * dy + dz * dz, id);
    }
    return order;
}

std::vector<int> sortedByDistance(const std::map<int, GraphNode*>& nodes,
                                  const Ogre::Vector3& point, bool navigableOnly)
{
    std::vector<std::pair<double, int>> order = distancesTo(nodes, point, navigableOnly);
    // The pairs sort by distance and then by id, so nodes at equal distance come out in ascending
    // id.
    std::sort(order.begin(), order.end());
    std::vector<int> ids;
    ids.reserve(order.size());
    for (const auto& entry : order)
        ids.push_back(entry.second);
    return ids;
}

} // namespace

// The two node pointers are ordered, so a link keyed from either end gives the same key.
Graph::EdgeKey Graph::edgeKey(const GraphNode* a, const GraphNode* b, double cost)
{
    // 0.0 and -0.0 compare equal and must hash alike; costs are lengths.
    return a < b ? EdgeKey{a, b, cost + 0.0} : EdgeKey{b, a, cost + 0.0};
}

size_t Graph::EdgeKeyHash::operator()(const EdgeKey& key) const
{
    // The cost is hashed by its bits. Keys that compare equal must therefore have identical bits,
    // which edgeKey arranges for zero.
    uint64_t costBits = 0;
    std::memcpy(&costBits, &key.cost, sizeof costBits);
    uint64_t h = reinterpret_cast<uintptr_t>(key.low);
    // Each step multiplies by a fixed odd 64-bit constant and folds in the next field. The final
    // xor-shift mixes high bits down into the low bits that pick a bucket.
    h = h * 0x9e3779b97f4a7c15ull ^ reinterpret_cast<uintptr_t>(key.high);
    h = h * 0x9e3779b97f4a7c15ull ^ costBits;
    return static_cast<size_t>(h ^ (h >> 29));
}

Graph::~Graph()
{
    // Nodes are held as raw owning pointers, so destruction goes through clear, which deletes
    // them.
    clear();
}

// The copy builds fresh nodes, so the two graphs share no node pointers.
Graph::Graph(const Graph& other)
{
    copyFrom(other);
}

Graph& Graph::operator=(const Graph& other)
{
    // Without this, self-assignment would clear the source before copying from it.
    if (this == &other)
        return *this;
    clear();
    copyFrom(other);
    return *this;
}

void Graph::clear()
{
    // Only the nodes in nodes_ are deleted here. Aliased ids have no node of their own.
    for (auto& entry : nodes_)
        delete entry.second;
    nodes_.clear();
    aliases_.clear();
    edges_.clear();
    walls_.clear();
    edgeIndex_.clear();
    // An empty edge list matches an empty index, so the index counts as valid.
    edgeIndexValid_ = true;
    mergedNodes_.clear();
    wallGrid_.clear();
    linksChanged();
}

// Aliases come first so that records whose end was merged into another node
// resolve to that node.
void Graph::copyFrom(const Graph& other)
{
    for (const auto& [key, source] : other.nodes_) {
        // Neighbour maps and navigable flags are not copied. addEdge below rebuilds the links and
        // sets navigable_ from the passable records.
        auto* node = new GraphNode(source->position_);
        node->wayPoint_ = source->wayPoint_;
        node->id_ = source->id_;
        nodes_[key] = node;
    }
    aliases_ = other.aliases_;
    for (const Edge& edge : other.edges_)
        addEdge(edge.first->id_, edge.second->id_, edge.passable);
    linksChanged();
}

const GraphSearchIndex& Graph::searchIndex() const
{
    // The index is also rebuilt when the node or alias count differs from the one it was built
    // with. This catches changes that did not clear searchIndexValid_.
    if (!searchIndexValid_ || searchIndex_.builtNodes() != nodes_.size() ||
        searchIndex_.builtAliases() != aliases_.size()) {
        searchIndex_.build(*this);
        searchIndexValid_ = true;
    }
    return searchIndex_;
}

GraphNode* Graph::getNode(int id) const
{
    // A live id wins over an alias. An alias whose target is no longer a node falls through to the
    // throw.
    auto found = nodes_.find(id);
    if (found != nodes_.end())
        return found->second;
    auto alias = aliases_.find(id);
    if (alias != aliases_.end()) {
        found = nodes_.find(alias->second);
        if (found != nodes_.end())
            return found->second;
    }
    throw std::runtime_error("Graph::getNode, invalid index");
}

void Graph::addEdge(int idA, int idB, bool passable)
{
    GraphNode* nodeA = getNode(idA);
    GraphNode* nodeB = getNode(idB);
    const double cost = linkCost(nodeA->position_, nodeB->position_);
    nodeA->addEdge(nodeB, cost);
    nodeB->addEdge(nodeA, cost);
    linksChanged();

    // removeNode, removePassableEdges and load drop the index instead of patching it. It is
    // rebuilt here, lazily, on the next add.
    if (!edgeIndexValid_)
        rebuildEdgeIndex();
    const auto [record, added] = edgeIndex_.emplace(edgeKey(nodeA, nodeB, cost), edges_.size());
    // A repeated pair keeps a single record. Adding it again with passable false turns the record
    // passable and marks both ends navigable, the same rule load uses for a link listed from both
    // ends. A repeat with passable true changes nothing.
    if (!added) {
        Edge& edge = edges_[record->second];
        if (!passable) {
            edge.passable = true;
            edge.first->navigable_ = true;
            edge.second->navigable_ = true;
        }
        return;
    }
    // The index entry stored above is edges_.size() taken before this push, which is the new
    // record's position.
    edges_.push_back(Edge{cost, nodeA, nodeB, passable});
    if (passable) {
        nodeA->navigable_ = true;
        nodeB->navigable_ = true;
    }
}

void Graph::rebuildEdgeIndex()
{
    edgeIndex_.clear();
    edgeIndex_.reserve(edges_.size());
    for (size_t i = 0; i < edges_.size(); ++i)
        edgeIndex_.emplace(edgeKey(edges_[i].first, edges_[i].second, edges_[i].cost), i);
    edgeIndexValid_ = true;
}

void Graph::dropEdgeIndex()
{
    // Erasing records shifts the positions of later records, so the index is dropped rather than
    // kept out of date.
    edgeIndex_.clear();
    edgeIndexValid_ = false;
}

void Graph::removeNode(int id)
{
    auto found = nodes_.find(id);
    if (found == nodes_.end())
        return;
    GraphNode* node = found->second;
    // Each neighbour forgets the node, so no neighbour map keeps a pointer to it after the delete.
    // Aliases that point at this id stay, and getNode throws for them afterwards.
    for (auto& entry : node->neighbours_)
        entry.first->neighbours_.erase(node);
    // Every record that touches the node is erased before the node is deleted.
    edges_.erase(std::remove_if(edges_.begin(), edges_.end(),
                                [node](const Edge& edge) {
                                    return edge.first == node || edge.second == node;
                                }),
                 edges_.end());
    delete node;
    nodes_.erase(found);
    dropEdgeIndex();
    linksChanged();
}

void Graph::updateWalls()
{
    // walls_ holds pointers into edges_. segments is filled in the same order, so grid index i
    // refers to walls_[i].
    walls_.clear();
    std::vector<std::pair<Ogre::Vector3, Ogre::Vector3>> segments;
    for (const Edge& edge : edges_)
        if (!edge.passable) {
            walls_.push_back(&edge);
            segments.emplace_back(edge.first->position_, edge.second->position_);
        }
    wallGrid_.build(segments);
    wallsValid_ = true;
}

bool Graph::isSegmentClear(const Ogre::Vector3& from, const Ogre::Vector3& to,
                           Ogre::Vector3& wallStart, Ogre::Vector3& wallEnd)
{
    // Walls and their grid are rebuilt lazily, on the first query after wallsValid_ goes false.
    if (!wallsValid_)
        updateWalls();
    Ogre::Vector3 crossing;
    // The grid narrows the test to walls near the segment. nearbyWalls_ is a member reused as
    // scratch space between calls.
    wallGrid_.candidates(from, to, nearbyWalls_);
    for (int index : nearbyWalls_) {
        const Edge* wall = walls_[static_cast<size_t>(index)];
        // The first crossed wall ends the search. When several walls are crossed, the one reported
        // depends on the order the grid returns them in.
        if (intersectSegments(from, to, wall->first->position_, wall->second->position_, crossing,
                              true)) {
            wallStart = wall->first->position_;
            wallEnd = wall->second->position_;
            return false;
        }
    }
    return true;
}

bool Graph::isSegmentClear(const Ogre::Vector3& from, const Ogre::Vector3& to)
{
    Ogre::Vector3 wallStart, wallEnd;
    return isSegmentClear(from, to, wallStart, wallEnd);
}

// The candidates come nearest first from the grid of navigable nodes, so a
// query that finds a visible node early measures only the nodes around it.
int Graph::findNearestNodeWithLOS(const Ogre::Vector3& point)
{
    int found = 0;
    // Visibility from each candidate node to the point is tested against walls only; passable
    // links never block it.
    if (searchIndex().navigableNodes_.firstByDistance(
            point, [this, &point](int id) { return isSegmentClear(nodes_.at(id)->position_, point); },
            found))
        return found;
    throw std::runtime_error("Graph::findNearestNodeWithLOS: fail");
}

std::vector<int> Graph::getNodesByDistance(const Ogre::Vector3& point) const
{
    return sortedByDistance(nodes_, point, false);
}

std::vector<int> Graph::getNavigableNodesByDistance(const Ogre::Vector3& point) const
{
    return sortedByDistance(nodes_, point, true);
}

int Graph::findNearestNode(const Ogre::Vector3& point) const
{
    // Starting at -1 makes an empty graph return -1. Because the comparison is strict, a node
    // whose squared distance is 99999999 or more is never chosen either.
    int nearest = -1;
    float best = 99999999.0f;
    for (const auto& [id, node] : nodes_) {
        // Squared distances keep the same order as distances and need no square root.
        const float distance = node->position_.squaredDistance(point);
        if (distance < best) {
            best = distance;
            nearest = id;
        }
    }
    return nearest;
}

bool Graph::hasNodeAt(const Ogre::Vector3& point) const
{
    return findNodeAt(point) != -1;
}

int Graph::findNodeAt(const Ogre::Vector3& point) const
{
    // A linear scan that returns the lowest id within 0.01 units of the point, or -1 when there is
    // none.
    for (const auto& [id, node] : nodes_)
        if ((node->position_ - point).length() < 0.01f)
            return id;
    return -1;
}

int Graph::nextFreeId() const
{
    if (nodes_.empty())
        return 1;
    // Taking the max with 0 keeps new ids positive when every key is negative. Keys {-5, -2} give
    // 1; keys {3, 9} give 10.
    return std::max(nodes_.rbegin()->first, 0) + 1;
}

bool Graph::hasEdge(int idA, int idB) const
{
    // A linear scan by node id that matches either orientation and either kind of record. Aliased
    // ids are not resolved, so an id that was merged away never matches.
    for (const Edge& edge : edges_)
        if ((edge.first->id_ == idA && edge.second->id_ == idB) ||
            (edge.first->id_ == idB && edge.second->id_ == idA))
            return true;
    return false;
}

bool Graph::checkSegmentCrossings(const Ogre::Vector3& from, const Ogre::Vector3& to,
                                  Ogre::Vector3& wallStart, Ogre::Vector3& wallEnd,
                                  bool requirePassableCrossing, bool passableBlocks) const
{
    int passableCrossings = 0;
    Ogre::Vector3 crossing;
    // Every record is tested here rather than the wall grid, because crossed passable links can
    // also decide the result.
    for (const Edge& edge : edges_) {
        if (!intersectSegments(from, to, edge.first->position_, edge.second->position_, crossing,
                               true))
            continue;
        // Any wall, or any crossed link when passableBlocks is set, fails at once and reports that
        // record's two ends.
        if (!edge.passable || passableBlocks) {
            wallStart = edge.first->position_;
            wallEnd = edge.second->position_;
            return false;
        }
        ++passableCrossings;
    }
    // With requirePassableCrossing, a segment that crosses no link fails but leaves wallStart and
    // wallEnd unchanged.
    return !(requirePassableCrossing && passableCrossings == 0);
}

void Graph::removePassableEdges()
{
    // Only the wall records remain in edges_.
    edges_.erase(std::remove_if(edges_.begin(), edges_.end(),
                                [](const Edge& edge) { return edge.passable; }),
                 edges_.end());
    dropEdgeIndex();
    linksChanged();
}

void Graph::mergeCoincidentNodes()
{
    // The ids are a snapshot in ascending order. In each group of nodes at the same position, the
    // lowest id survives and the others become aliases of it.
    std::vector<int> ids = getNodeIds();
    for (size_t i = 0; i < ids.size(); ++i) {
        auto keep = nodes_.find(ids[i]);
        if (keep == nodes_.end())
            continue;
        for (size_t j = i + 1; j < ids.size(); ++j) {
            auto other = nodes_.find(ids[j]);
            // Positions must be exactly equal, unlike the 0.01 tolerance that findNodeAt uses.
            if (other == nodes_.end() || other->second->position_ != keep->second->position_)
                continue;
            aliases_[ids[j]] = ids[i];
            // The merged node is not deleted here. It moves to mergedNodes_, so records and
            // neighbour maps that point at it do not point at freed memory.
            mergedNodes_.emplace_back(other->second);
            // Erasing from a std::map invalidates only that iterator, so keep stays usable.
            nodes_.erase(other);
        }
    }
    linksChanged();
}

std::vector<int> Graph::getNodeIds() const
{
    std::vector<int> ids;
    ids.reserve(nodes_.size());
    for (const auto& entry : nodes_)
        ids.push_back(entry.first);
    return ids;
}

void Graph::save(const std::string& path) const
{
    // trunc replaces any existing file. A path that cannot be opened returns without writing, and
    // write errors are not reported.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return;
    // Layout: the node count, then each node's key followed by GraphNode::serialize output, then
    // the alias count and the (alias, target) pairs, all little-endian int32 apart from the node
    // bodies.
    BinaryFields::writeInt32(out, static_cast<int32_t>(nodes_.size()));
    for (const auto& [key, node] : nodes_) {
        BinaryFields::writeInt32(out, key);
        node->serialize(out);
    }
    BinaryFields::writeInt32(out, static_cast<int32_t>(aliases_.size()));
    for (const auto& [alias, target] : aliases_) {
        BinaryFields::writeInt32(out, alias);
        BinaryFields::writeInt32(out, target);
    }
}

// Every listed link is made as Graph::addEdge makes a wall from the end that
// lists it, in ascending key and neighbour id, and the aliases only count
// after the links: a link that both ends list becomes one passable record and
// makes both ends navigable; one that a single end lists (also a node listing
// itself) stays a wall record, and the navigable flags stay as stored; a
// neighbour id that is no key of the data fails as Graph::getNode does. The
// stored costs and ids are not used. Keys are looked up in an array and each
// node's sorted neighbour ids are walked once from either end, so the time
// grows with the size of the file.
void Graph::load(const std::string& data)
{
    using namespace BinaryFields;
    // Smallest node entry: key (4) + 33 bytes.
    constexpr size_t minimumNodeBytes = 37;
    // Everything is parsed into this local graph first. If anything throws, this graph is left
    // unchanged, and the local graph's destructor frees the nodes parsed so far.
    Graph loaded;
    size_t position = 0;
    const int32_t count = readInt32(data, position);
    if (count < 0)
        throw std::runtime_error("negative node count " + std::to_string(count));
    // Division avoids overflowing count * 37. Example: 100 bytes after the count allow at most 2
    // nodes.
    if ((data.size() - position) / minimumNodeBytes < static_cast<size_t>(count))
        throw std::runtime_error("node count " + std::to_string(count) +
                                 " runs past the end of data");
    // Per node in file order: its key, the node and its range of neighbourIds.
    std::vector<std::pair<int, GraphNode*>> read;
    read.reserve(static_cast<size_t>(count));
    std::vector<int> neighbourIds;
    // Each stored neighbour takes 12 bytes; the rest of an entry 37.
    neighbourIds.reserve((data.size() - position - static_cast<size_t>(count) * minimumNodeBytes) / 12);
    // Holds count + 1 offsets into neighbourIds; node i's ids lie between entries i and i + 1.
    std::vector<size_t> firstNeighbour{0};
    firstNeighbour.reserve(static_cast<size_t>(count) + 1);
    // Written files list their keys ascending; others are checked by set.
    bool ascending = true;
    std::unordered_set<int> seen;
    for (int32_t i = 0; i < count; ++i) {
        const size_t keyPosition = position;
        const int32_t key = readInt32(data, position);
        // On the first key that is not greater than the one before, set-based checking takes over,
        // and the set is seeded with every key read so far.
        if (ascending && !read.empty() && key <= read.back().first) {
            ascending = false;
            for (const auto& entry : read)
                seen.insert(entry.first);
        }
        // In ascending mode no repeat is possible, since each key is strictly greater than the
        // last.
        if (!ascending && !seen.insert(key).second)
            throw std::runtime_error("duplicate node key " + std::to_string(key) + " at byte " +
                                     std::to_string(keyPosition));
        size_t used = 0;
        // deserialize appends the node's neighbour ids to neighbourIds and reports its byte length
        // in used; position is moved past the node only below.
        GraphNode* node = GraphNode::deserialize(data, position, neighbourIds, used);
        node->id_ = key;
        if (ascending)
            loaded.nodes_.emplace_hint(loaded.nodes_.end(), key, node);
        else
            loaded.nodes_.emplace(key, node);
        read.emplace_back(key, node);
        firstNeighbour.push_back(neighbourIds.size());
        position += used;
    }
    const int32_t aliasCount = readInt32(data, position);
    if (aliasCount < 0)
        throw std::runtime_error("negative alias count " + std::to_string(aliasCount));
    // Each alias takes 8 bytes; dividing keeps the length check free of overflow.
    if ((data.size() - position) / 8 < static_cast<size_t>(aliasCount))
        throw std::runtime_error("alias count " + std::to_string(aliasCount) +
                                 " runs past the end of data");
    for (int32_t i = 0; i < aliasCount; ++i) {
        const int32_t alias = readInt32(data, position);
        // A repeated alias keeps the last target read. Targets are not checked against the keys
        // here.
        loaded.aliases_[alias] = readInt32(data, position);
    }
    // Leftover bytes fail the load, so a well-formed file ends right after the last alias.
    if (position != data.size())
        throw std::runtime_error(std::to_string(data.size() - position) +
                                 " bytes of trailing data");

    // Each node's neighbour ids sorted, without repeats, the lists closed up.
    size_t kept = 0;
    // Example: lists [5,3,5] and [2] become [3,5,2] with offsets 0, 2, 3.
    for (size_t i = 0; i < read.size(); ++i) {
        const auto first = neighbourIds.begin() + static_cast<long>(firstNeighbour[i]);
        const auto last = neighbourIds.begin() + static_cast<long>(firstNeighbour[i + 1]);
        std::sort(first, last);
        const auto end = std::unique(first, last);
        const auto to = neighbourIds.begin() + static_cast<long>(kept);
        firstNeighbour[i] = kept;
        // kept never passes the start of the list being copied, so the copy never overwrites ids
        // that are still unread.
        kept = static_cast<size_t>(std::copy(first, end, to) - neighbourIds.begin());
    }
    firstNeighbour[read.size()] = kept;

    // The key order; and the place in `read` of a key, from an array when the
    // keys lie close together, else by search in the key order.
    std::vector<size_t> order(read.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    if (!ascending)
        std::sort(order.begin(), order.end(),
                  [&read](size_t a, size_t b) { return read[a].first < read[b].first; });
    std::vector<int32_t> byKey;
    long low = 0;
    if (!read.empty()) {
        low = read[order.front()].first;
        const long span = static_cast<long>(read[order.back()].first) - low + 1;
        // Example: 10 nodes with keys from 100 to 199 give a span of 100, within 104, so a
        // 100-slot array is used. Keys 0 and 1000000 with 2 nodes exceed 72, so binary search is
        // used instead.
        if (span <= 4 * static_cast<long>(read.size()) + 64) {
            byKey.assign(static_cast<size_t>(span), -1);
            for (size_t i = 0; i < read.size(); ++i)
                byKey[static_cast<size_t>(read[i].first - low)] = static_cast<int32_t>(i);
        }
    }
    auto placeOfKey = [&](int key) -> long {
        if (!byKey.empty()) {
            const long at = static_cast<long>(key) - low;
            return at >= 0 && at < static_cast<long>(byKey.size()) ? byKey[static_cast<size_t>(at)]
                                                                   : -1L;
        }
        // order is sorted by key, so lower_bound finds a key's place in logarithmic time.
        const auto found = std::lower_bound(order.begin(), order.end(), key,
                                            [&read](size_t i, int k) { return read[i].first < k; });
        return found != order.end() && read[*found].first == key ? static_cast<long>(*found) : -1L;
    };

    // A link listed by both ends is made from the lower key, which looks for
    // itself in the higher end's ids; the higher end then passes the entry
    // found. Each list is asked in ascending key, so a cursor over it finds
    // the entry.
    std::vector<uint32_t> cursor(firstNeighbour.begin(), firstNeighbour.end() - 1);
    std::vector<char> madeFromBelow(neighbourIds.size(), 0);
    loaded.edges_.reserve(neighbourIds.size() / 2 + 1);
    for (size_t i : order) {
        const auto [key, node] = read[i];
        for (size_t n = firstNeighbour[i]; n < firstNeighbour[i + 1]; ++n) {
            // The lower-key end already made this link as a passable record.
            if (madeFromBelow[n])
                continue;
            const int id = neighbourIds[n];
            const long j = placeOfKey(id);
            // Aliases are not consulted here, so an id that exists only as an alias fails.
            if (j < 0)
                throw std::runtime_error("Graph::getNode, invalid index");
            const size_t other = static_cast<size_t>(j);
            bool both = false;
            // Only a higher id is visited after this node, so only then is its list searched for
            // this key. A self-link or a lower id is made here as a wall unless it was already
            // marked.
            if (id > key) {
                const size_t end = firstNeighbour[other + 1];
                uint32_t& at = cursor[other];
                // Keys are visited in ascending order, so the lower keys that search node other's
                // list arrive in ascending order too, and the cursor never needs to step back.
                while (at < end && neighbourIds[at] < key)
                    ++at;
                both = at < end && neighbourIds[at] == key;
                if (both)
                    madeFromBelow[at] = 1;
            }
            GraphNode* neighbour = read[other].second;
            const double cost = linkCost(node->position_, neighbour->position_);
            node->neighbours_.emplace(neighbour, cost);
            neighbour->neighbours_.emplace(node, cost);
            // The record is made from the end that lists the link first in key order; both decides
            // between a passable record and a wall.
            loaded.edges_.push_back(Edge{cost, node, neighbour, both});
            if (both) {
                node->navigable_ = true;
                neighbour->navigable_ = true;
            }
        }
    }

    // The swaps hand the old contents to loaded, whose destructor deletes the old nodes when load
    // returns.
    std::swap(nodes_, loaded.nodes_);
    std::swap(aliases_, loaded.aliases_);
    std::swap(edges_, loaded.edges_);
    std::swap(mergedNodes_, loaded.mergedNodes_);
    // The records were replaced wholesale, so the index is dropped for the next addEdge to
    // rebuild, and walls_, which pointed into the old edges_, is cleared.
    dropEdgeIndex();
    walls_.clear();
    linksChanged();
}

} // namespace Wyrmhollow
