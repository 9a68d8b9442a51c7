#pragma once
#include <OgreVector.h>

#include <cstddef>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace Wyrmhollow {

// One node of a navigation Graph, owned by the graph that stores it.
class GraphNode
{
public:
    // Both position and way point at the point, no neighbours, not navigable;
    // id_ is set by the creator.
    explicit GraphNode(const Ogre::Vector3& point);

    // False (and nothing changes) when the neighbour is known already.
    bool addEdge(GraphNode* neighbour, double cost);

    // Writes the node's entry of the navigation graph file (everything after
    // the key): positions, id, navigable flag and neighbour list,
    // little-endian with fixed field widths.
    void serialize(std::ostream& out) const;

    // Reads one node entry (after the key) from data[position, size). The
    // neighbour ids are appended to the given list in the order stored (the
    // stored costs are checked but not kept). Returns the new node and sets
    // used to the bytes read. Throws std::runtime_error when the entry runs
    // past the end of the data, has a negative neighbour count or a
    // non-finite number.
    static GraphNode* deserialize(const std::string& data, size_t position,
                                  std::vector<int>& neighbours, size_t& used);

    Ogre::Vector3 position_;
    Ogre::Vector3 wayPoint_;
    // Ordered by neighbour pointer; both ends of a link list each other.
    std::map<GraphNode*, double> neighbours_;
    int id_ = 0;
    bool navigable_ = false;
};

} // namespace Wyrmhollow
