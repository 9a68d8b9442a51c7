#pragma once
#include "ai/GraphNode.h"
#include "ai/GraphSearchIndex.h"
#include "ai/WallGrid.h"

#include <OgreVector.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Wyrmhollow {

// The navigation graph: nodes by id, undirected weighted links, and one
// record per link in edges_. Records that are not passable are walls, which
// block line of sight in the XZ plane. An id may be an alias of another id.
//
// A value type: copies are independent and own their nodes. Callers that
// create nodes allocate a GraphNode and store it under its id in nodes_
// directly (the graph deletes it); they must call invalidateWalls after
// changing nodes_ or edges_ by hand.
class Graph
{
public:
    struct Edge
    {
        double cost;
        GraphNode* first;
        GraphNode* second;
        bool passable;
    };

    Graph() = default;
    ~Graph();
    Graph(const Graph& other);
    Graph& operator=(const Graph& other);

    // The node under id, or under the id that id is an alias of (one level).
    // Throws std::runtime_error "Graph::getNode, invalid index" otherwise.
    GraphNode* getNode(int id) const;

    // Links the two nodes and records the link. A second wall between the same
    // two nodes (same length) turns the record passable; a passable record
    // never turns back into a wall. Throws (graph unchanged) for unknown ids.
    void addEdge(int idA, int idB, bool passable);

    // Removes the node, its links and every record touching it; aliases stay.
    void removeNode(int id);

    // True when no wall crosses from..to in the XZ plane; otherwise the first
    // crossing wall's end positions are stored and the result is false.
    bool isSegmentClear(const Ogre::Vector3& from, const Ogre::Vector3& to,
                        Ogre::Vector3& wallStart, Ogre::Vector3& wallEnd);
    bool isSegmentClear(const Ogre::Vector3& from, const Ogre::Vector3& to);
    void updateWalls();

    // The nearest navigable node from which the point is visible; throws
    // std::runtime_error "Graph::findNearestNodeWithLOS: fail" when none is.
    int findNearestNodeWithLOS(const Ogre::Vector3& point);
    // Ids by ascending squared 3D distance, ties by ascending id.
    std::vector<int> getNodesByDistance(const Ogre::Vector3& point) const;
    std::vector<int> getNavigableNodesByDistance(const Ogre::Vector3& point) const;
    // Nearest node without sight test, -1 for an empty graph.
    int findNearestNode(const Ogre::Vector3& point) const;
    bool hasNodeAt(const Ogre::Vector3& point) const;
    // First id (ascending) whose node lies within 0.01 of the point, else -1.
    int findNodeAt(const Ogre::Vector3& point) const;
    // One past the largest id (at least 1).
    int nextFreeId() const;
    bool hasEdge(int idA, int idB) const;

    // Scans every record: a crossed wall, or a crossed passable record while
    // passableBlocks is set, stores its ends and gives false; with
    // requirePassableCrossing, no crossed passable record gives false too.
    bool checkSegmentCrossings(const Ogre::Vector3& from, const Ogre::Vector3& to,
                               Ogre::Vector3& wallStart, Ogre::Vector3& wallEnd,
                               bool requirePassableCrossing, bool passableBlocks) const;
    // Drops every passable record (links between the nodes stay).
    void removePassableEdges();
    // Every later node at exactly the same position as an earlier one becomes
    // an alias of the earlier one.
    void mergeCoincidentNodes();
    std::vector<int> getNodeIds() const;

    // The navigation graph file: little-endian, fixed field widths. save is
    // silent when the file cannot be created. load replaces this graph with
    // the data, adding each listed link as a wall from the end that lists it:
    // a link listed by both ends (as save writes them) becomes one passable
    // record, one listed by a single end stays a wall. It throws
    // std::runtime_error naming the fault (and leaves this graph as it was)
    // for data that is truncated, has trailing bytes, a negative or oversized
    // count, a duplicate key or a number that is not finite, and getNode's
    // error for a neighbour id that is no key of the data (also one that is
    // only an alias).
    void save(const std::string& path) const;
    void load(const std::string& data);

    // Marks the cached walls and search index stale.
    void invalidateWalls()
    {
        wallsValid_ = false;
        searchIndexValid_ = false;
    }

    // The links laid out for searching, rebuilt when stale.
    const GraphSearchIndex& searchIndex() const;

    bool wallsValid_ = false;
    std::vector<const Edge*> walls_;
    std::vector<Edge> edges_;
    std::map<int, GraphNode*> nodes_;
    std::map<int, int> aliases_;

private:
    void clear();
    void copyFrom(const Graph& other);
    void rebuildEdgeIndex();
    void dropEdgeIndex();
    void linksChanged()
    {
        wallsValid_ = false;
        searchIndexValid_ = false;
    }

    // The record of each unordered pair of ends and cost (there is at most
    // one): speeds up addEdge.
    struct EdgeKey
    {
        const GraphNode* low;
        const GraphNode* high;
        double cost;
        bool operator==(const EdgeKey& other) const
        {
            return low == other.low && high == other.high && cost == other.cost;
        }
    };
    struct EdgeKeyHash
    {
        size_t operator()(const EdgeKey& key) const;
    };
    static EdgeKey edgeKey(const GraphNode* a, const GraphNode* b, double cost);
    // Made on first use after a load or a removal, not by them.
    std::unordered_map<EdgeKey, size_t, EdgeKeyHash> edgeIndex_;
    bool edgeIndexValid_ = true;
    // The walls_ by place, rebuilt with them; and a scratch list for queries.
    WallGrid wallGrid_;
    std::vector<int> nearbyWalls_;
    // Nodes merged into others: no longer in nodes_, still owned here.
    std::vector<std::unique_ptr<GraphNode>> mergedNodes_;
    mutable GraphSearchIndex searchIndex_;
    mutable bool searchIndexValid_ = false;
};

} // namespace Wyrmhollow
