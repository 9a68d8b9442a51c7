/*
 * Writes and reads one node's entry of the navigation graph file. The entry holds two float32
 * triples (position, then way point), an int32 id, a uint8 navigable flag and an int32 neighbour
 * count, then an int32 id and a float64 cost for each neighbour. A node with no neighbours takes
 * 33 bytes, and each neighbour adds 12. Reading leaves links unresolved: it hands back neighbour
 * ids so the graph can link nodes once every node exists.
 */
#include "ai/GraphNode.h"

#include "ai/BinaryFields.h"

#include <stdexcept>

namespace Wyrmhollow {

GraphNode::GraphNode(const Ogre::Vector3& point)
    : position_(point), wayPoint_(point)
{
}

bool GraphNode::addEdge(GraphNode* neighbour, double cost)
{
    // emplace keeps an existing entry, so a repeated neighbour keeps its first cost: adding (n,
    // 2.0) and then (n, 5.0) leaves 2.0, and the second call returns false.
    return neighbours_.emplace(neighbour, cost).second;
}

void GraphNode::serialize(std::ostream& out) const
{
    using namespace BinaryFields;
    for (const Ogre::Vector3* v : {&position_, &wayPoint_}) {
        writeFloat32(out, v->x);
        writeFloat32(out, v->y);
        writeFloat32(out, v->z);
    }
    writeInt32(out, id_);
    writeUInt8(out, navigable_ ? 1 : 0);
    writeInt32(out, static_cast<int32_t>(neighbours_.size()));
    // Neighbours are written in the map's pointer order, not by id.
    for (const auto& [neighbour, cost] : neighbours_) {
        writeInt32(out, neighbour->id_);
        writeFloat64(out, cost);
    }
}

GraphNode* GraphNode::deserialize(const std::string& data, size_t position,
                                  std::vector<int>& neighbours, size_t& used)
{
    using namespace BinaryFields;
    const size_t start = position;
    Ogre::Vector3 point;
    point.x = readFloat32(data, position);
    point.y = readFloat32(data, position);
    point.z = readFloat32(data, position);
    Ogre::Vector3 wayPoint;
    wayPoint.x = readFloat32(data, position);
    wayPoint.y = readFloat32(data, position);
    wayPoint.z = readFloat32(data, position);
    const int32_t id = readInt32(data, position);
    const uint8_t navigable = readUInt8(data, position);
    const size_t countPosition = position;
    const int32_t count = readInt32(data, position);
    // A negative count is refused first; the next test divides the bytes left by the 12 that each
    // neighbour takes, so with 30 bytes left a count of 3 is refused because 30 / 12 = 2.
    if (count < 0)
        throw std::runtime_error("negative neighbour count at byte " + std::to_string(countPosition));
    // Checked before reading so that a huge count is refused at once.
    if ((data.size() - position) / 12 < static_cast<size_t>(count))
        throw std::runtime_error("neighbour count " + std::to_string(count) +
                                 " runs past the end of data at byte " + std::to_string(countPosition));
    neighbours.reserve(neighbours.size() + static_cast<size_t>(count));
    // Ids are appended as they are read, so if a later read throws, the caller's list already
    // holds part of this entry.
    for (int32_t i = 0; i < count; ++i) {
        neighbours.push_back(readInt32(data, position));
        // The cost is read only to move past it; its value is dropped.
        readFloat64(data, position);
    }
    // The node is allocated only after every read has succeeded, so a throw leaves nothing to
    // free; the caller owns the returned node.
    auto* node = new GraphNode(point);
    node->wayPoint_ = wayPoint;
    node->navigable_ = navigable != 0;
    node->id_ = id;
    used = position - start;
    return node;
}

} // namespace Wyrmhollow
