#pragma once
// Small navigation graphs built in code for the tests.
#include "ai/Graph.h"

#include <OgreVector.h>

#include <initializer_list>
#include <tuple>
#include <utility>

namespace Wyrmhollow::Testing {

struct Link
{
    int a;
    int b;
    bool passable;
};

// Nodes 0, 1, ... at the points (x, z at height 0), then the links in order.
inline void fillGraph(Graph& graph, std::initializer_list<std::pair<float, float>> points,
                      std::initializer_list<Link> links)
{
    int id = 0;
    for (const auto& [x, z] : points) {
        auto* node = new GraphNode(Ogre::Vector3(x, 0, z));
        node->id_ = id;
        graph.nodes_[id++] = node;
    }
    graph.invalidateWalls();
    for (const Link& link : links)
        graph.addEdge(link.a, link.b, link.passable);
}

inline int addNodeAt(Graph& graph, int id, const Ogre::Vector3& position)
{
    auto* node = new GraphNode(position);
    node->id_ = id;
    graph.nodes_[id] = node;
    graph.invalidateWalls();
    return id;
}

} // namespace Wyrmhollow::Testing
