#include "ai/Graph.h"

#include "ai/BinaryFields.h"
#include "ai/SegmentIntersection.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace Wyrmhollow {

namespace {

std::pair<const GraphNode*, const GraphNode*> endsKey(const GraphNode* a, const GraphNode* b)
{
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

// The link length as the graph measures it: single precision, widened.
double linkCost(const Ogre::Vector3& a, const Ogre::Vector3& b)
{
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
    std::sort(order.begin(), order.end());
    std::vector<int> ids;
    ids.reserve(order.size());
    for (const auto& entry : order)
        ids.push_back(entry.second);
    return ids;
}

} // namespace

Graph::~Graph()
{
    clear();
}

Graph::Graph(const Graph& other)
{
    copyFrom(other);
}

Graph& Graph::operator=(const Graph& other)
{
    if (this == &other)
        return *this;
    clear();
    copyFrom(other);
    return *this;
}

void Graph::clear()
{
    for (auto& entry : nodes_)
        delete entry.second;
    nodes_.clear();
    aliases_.clear();
    edges_.clear();
    walls_.clear();
    edgeIndex_.clear();
    mergedNodes_.clear();
    wallGrid_.clear();
    wallsValid_ = false;
}

// Aliases come first so that records whose end was merged into another node
// resolve to that node.
void Graph::copyFrom(const Graph& other)
{
    for (const auto& [key, source] : other.nodes_) {
        auto* node = new GraphNode(source->position_);
        node->wayPoint_ = source->wayPoint_;
        node->id_ = source->id_;
        nodes_[key] = node;
    }
    aliases_ = other.aliases_;
    for (const Edge& edge : other.edges_)
        addEdge(edge.first->id_, edge.second->id_, edge.passable);
    wallsValid_ = false;
}

GraphNode* Graph::getNode(int id) const
{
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
    wallsValid_ = false;

    std::vector<size_t>& records = edgeIndex_[endsKey(nodeA, nodeB)];
    for (size_t index : records) {
        Edge& edge = edges_[index];
        if (edge.cost != cost)
            continue;
        if (!passable) {
            edge.passable = true;
            edge.first->navigable_ = true;
            edge.second->navigable_ = true;
        }
        return;
    }
    records.push_back(edges_.size());
    edges_.push_back(Edge{cost, nodeA, nodeB, passable});
    if (passable) {
        nodeA->navigable_ = true;
        nodeB->navigable_ = true;
    }
}

void Graph::rebuildEdgeIndex()
{
    edgeIndex_.clear();
    for (size_t i = 0; i < edges_.size(); ++i)
        edgeIndex_[endsKey(edges_[i].first, edges_[i].second)].push_back(i);
}

void Graph::removeNode(int id)
{
    auto found = nodes_.find(id);
    if (found == nodes_.end())
        return;
    GraphNode* node = found->second;
    for (auto& entry : node->neighbours_)
        entry.first->neighbours_.erase(node);
    edges_.erase(std::remove_if(edges_.begin(), edges_.end(),
                                [node](const Edge& edge) {
                                    return edge.first == node || edge.second == node;
                                }),
                 edges_.end());
    delete node;
    nodes_.erase(found);
    rebuildEdgeIndex();
    wallsValid_ = false;
}

void Graph::updateWalls()
{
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
    if (!wallsValid_)
        updateWalls();
    Ogre::Vector3 crossing;
    wallGrid_.candidates(from, to, nearbyWalls_);
    for (int index : nearbyWalls_) {
        const Edge* wall = walls_[static_cast<size_t>(index)];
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

// The candidates are taken nearest first from a heap, so a query that finds a
// visible node early does not sort every node.
int Graph::findNearestNodeWithLOS(const Ogre::Vector3& point)
{
    std::vector<std::pair<double, int>> order = distancesTo(nodes_, point, true);
    const auto later = [](const std::pair<double, int>& a, const std::pair<double, int>& b) {
        return b < a;
    };
    std::make_heap(order.begin(), order.end(), later);
    while (!order.empty()) {
        std::pop_heap(order.begin(), order.end(), later);
        const int id = order.back().second;
        order.pop_back();
        if (isSegmentClear(nodes_.at(id)->position_, point))
            return id;
    }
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
    int nearest = -1;
    float best = 99999999.0f;
    for (const auto& [id, node] : nodes_) {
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
    for (const auto& [id, node] : nodes_)
        if ((node->position_ - point).length() < 0.01f)
            return id;
    return -1;
}

int Graph::nextFreeId() const
{
    if (nodes_.empty())
        return 1;
    return std::max(nodes_.rbegin()->first, 0) + 1;
}

bool Graph::hasEdge(int idA, int idB) const
{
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
    for (const Edge& edge : edges_) {
        if (!intersectSegments(from, to, edge.first->position_, edge.second->position_, crossing,
                               true))
            continue;
        if (!edge.passable || passableBlocks) {
            wallStart = edge.first->position_;
            wallEnd = edge.second->position_;
            return false;
        }
        ++passableCrossings;
    }
    return !(requirePassableCrossing && passableCrossings == 0);
}

void Graph::removePassableEdges()
{
    edges_.erase(std::remove_if(edges_.begin(), edges_.end(),
                                [](const Edge& edge) { return edge.passable; }),
                 edges_.end());
    rebuildEdgeIndex();
    wallsValid_ = false;
}

void Graph::mergeCoincidentNodes()
{
    std::vector<int> ids = getNodeIds();
    for (size_t i = 0; i < ids.size(); ++i) {
        auto keep = nodes_.find(ids[i]);
        if (keep == nodes_.end())
            continue;
        for (size_t j = i + 1; j < ids.size(); ++j) {
            auto other = nodes_.find(ids[j]);
            if (other == nodes_.end() || other->second->position_ != keep->second->position_)
                continue;
            aliases_[ids[j]] = ids[i];
            mergedNodes_.emplace_back(other->second);
            nodes_.erase(other);
        }
    }
    wallsValid_ = false;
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
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return;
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

// The nodes and aliases are read first and the links made last, so that a
// neighbour stored by a merged-away id resolves through its alias. The stored
// costs, ids and navigable flags are not used: every stored link becomes one
// passable record (a loaded graph has no walls), also one that only a single
// end lists, as happens when that end's partner was merged away.
void Graph::load(const std::string& data)
{
    using namespace BinaryFields;
    // Smallest node entry: key (4) + 33 bytes.
    constexpr size_t minimumNodeBytes = 37;
    Graph loaded;
    std::map<int, std::map<int, double>> links;
    size_t position = 0;
    const int32_t count = readInt32(data, position);
    if (count < 0)
        throw std::runtime_error("negative node count " + std::to_string(count));
    if ((data.size() - position) / minimumNodeBytes < static_cast<size_t>(count))
        throw std::runtime_error("node count " + std::to_string(count) +
                                 " runs past the end of data");
    for (int32_t i = 0; i < count; ++i) {
        const size_t keyPosition = position;
        const int32_t key = readInt32(data, position);
        if (loaded.nodes_.count(key))
            throw std::runtime_error("duplicate node key " + std::to_string(key) + " at byte " +
                                     std::to_string(keyPosition));
        size_t used = 0;
        std::map<int, double> neighbours;
        GraphNode* node = GraphNode::deserialize(data, position, neighbours, used);
        node->id_ = key;
        loaded.nodes_[key] = node;
        links[key] = std::move(neighbours);
        position += used;
    }
    const int32_t aliasCount = readInt32(data, position);
    if (aliasCount < 0)
        throw std::runtime_error("negative alias count " + std::to_string(aliasCount));
    if ((data.size() - position) / 8 < static_cast<size_t>(aliasCount))
        throw std::runtime_error("alias count " + std::to_string(aliasCount) +
                                 " runs past the end of data");
    for (int32_t i = 0; i < aliasCount; ++i) {
        const int32_t alias = readInt32(data, position);
        loaded.aliases_[alias] = readInt32(data, position);
    }
    if (position != data.size())
        throw std::runtime_error(std::to_string(data.size() - position) +
                                 " bytes of trailing data");
    for (const auto& [key, neighbours] : links) {
        for (const auto& entry : neighbours) {
            try {
                loaded.addEdge(key, entry.first, true);
            } catch (const std::runtime_error&) {
                throw std::runtime_error("node " + std::to_string(key) + " links to unknown node " +
                                         std::to_string(entry.first));
            }
        }
    }
    std::swap(nodes_, loaded.nodes_);
    std::swap(aliases_, loaded.aliases_);
    std::swap(edges_, loaded.edges_);
    std::swap(edgeIndex_, loaded.edgeIndex_);
    std::swap(mergedNodes_, loaded.mergedNodes_);
    walls_.clear();
    wallsValid_ = false;
}

} // namespace Wyrmhollow
