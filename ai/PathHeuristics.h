#pragma once
#include "ai/GraphNode.h"

#include <string>

namespace Wyrmhollow {

// Heuristics for AStarSearch: the estimated remaining cost between two nodes.

// Straight-line distance between the two positions (single precision).
struct Vector3EuclidDistanceHeuristic
{
    double operator()(const Ogre::Vector3& a, const Ogre::Vector3& b) const
    {
        return static_cast<double>(a.distance(b));
    }
    double operator()(const GraphNode& a, const GraphNode& b) const
    {
        return (*this)(a.position_, b.position_);
    }
};

// No estimate: the search becomes Dijkstra's.
struct Vector3ZeroHeuristic
{
    double operator()(const Ogre::Vector3&, const Ogre::Vector3&) const { return 0.0; }
    double operator()(const GraphNode&, const GraphNode&) const { return 0.0; }
};

// The type's readable name as "struct " + its demangled name.
std::string heuristicTypeName(const char* mangledName);

} // namespace Wyrmhollow
