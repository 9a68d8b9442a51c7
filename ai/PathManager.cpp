/*
 * Answers path and line-of-sight queries on the navigation graph and reads that graph from a
 * resource. findPath snaps both ends to the nearest visible graph nodes and runs A* with a
 * straight-line heuristic. It then frames the node waypoints with the two end points and hands
 * them to optimizePath, which prunes and optionally smooths them. Every visibility test goes
 * through sees. Script questions go through a hooks struct that by default calls ScriptManager.
 */
#include "ai/PathManager.h"

#include "ai/AStarSearch.h"
#include "ai/PathContainer.h"
#include "ai/PathLog.h"
#include "ai/SegmentIntersection.h"
#include "scripting/ScriptManager.h"

#include <OgreDataStream.h>
#include <OgreResourceGroupManager.h>

#include <stdexcept>

namespace Wyrmhollow {

namespace {

PathManager::ScriptHooks scriptHooks()
{
    PathManager::ScriptHooks hooks;
    // The hook name is passed as the script function to call.
    hooks.askBool = [](const std::string& hook) {
        return ScriptManager::getSingleton()->callFunction<bool>(hook);
    };
    hooks.pointSpacing = [](double area) {
        return ScriptManager::getSingleton()->callFunction<double>("CalculateNaviMeshPointDensity",
                                                                   area);
    };
    return hooks;
}

} // namespace

PathManager::PathManager()
    : groundPlane_(Ogre::Vector3::UNIT_Y, 0.0f),
      hooks_(scriptHooks()),
      savePath_("../../Media/levels/navimesh.serialized")
{
}

PathManager::~PathManager() = default;

bool PathManager::sees(const Ogre::Vector3& from, const Ogre::Vector3& to)
{
    // While the path manager is switched off, every segment counts as clear, so pruning reduces
    // any path to [from, to].
    return !usePathManager_ || graph_.isSegmentClear(from, to);
}

bool PathManager::hasLineOfSight(const Ogre::Vector3& from, const Ogre::Vector3& to)
{
    return sees(from, to);
}

bool PathManager::findPath(const Ogre::Vector3& from, const Ogre::Vector3& to,
                           PathContainer* container, int mode)
{
    if (!container)
        return false;
    try {
        // Any std::exception from these lookups or from the search lands in the catch below, which
        // empties the path.
        const int fromId = graph_.findNearestNodeWithLOS(from);
        const int toId = graph_.findNearestNodeWithLOS(to);
        const std::vector<int> ids =
            AStarSearch<Vector3EuclidDistanceHeuristic>(graph_).search(fromId, toId);
        container->path_ = optimizePath(buildWayPoints(ids, from, to), mode);
        // An empty id list still gives the path [from, to], optimised like any other.
        container->queryResult_ = ids.empty() ? PathContainer::QueryResult::Unreachable
                                              : PathContainer::QueryResult::Found;
        return !container->path_.empty();
    } catch (const std::exception&) {
        container->path_.clear();
        container->queryResult_ = PathContainer::QueryResult::Failed;
        return false;
    }
}

std::vector<Ogre::Vector3> PathManager::buildWayPoints(const std::vector<int>& ids,
                                                       const Ogre::Vector3& from,
                                                       const Ogre::Vector3& to)
{
    // The result always starts with from and ends with to, so it has at least two points.
    std::vector<Ogre::Vector3> points{from};
    for (int id : ids)
        points.push_back(graph_.getNode(id)->wayPoint_);
    points.push_back(to);
    return points;
}

std::vector<Ogre::Vector3> PathManager::optimizePath(std::vector<Ogre::Vector3> points, int mode)
{
    if (points.empty() || mode == 0)
        return points;
    prunePath(points);
    // Any mode other than 0 and 1 smooths every corner.
    if (mode != 1)
        smoothPath(points, -1);
    return points;
}

void PathManager::prunePath(std::vector<Ogre::Vector3>& points)
{
    if (points.empty())
        return;
    // Trace for A,B,C,D: if A sees D the result is [A,D]. Otherwise, if A sees C, C is kept. Then
    // D is adjacent to C and always follows, giving [A,C,D].
    std::vector<Ogre::Vector3> result{points[0]};
    size_t anchor = 0;
    const size_t last = points.size() - 1;
    size_t i = last;
    while (anchor < last) {
        // A neighbour is accepted without a test, so i never falls below anchor+1 and the loop
        // ends.
        if (i == anchor + 1 || sees(points[anchor], points[i])) {
            result.push_back(points[i]);
            anchor = i;
            i = last;
        } else {
            --i;
        }
    }
    points = std::move(result);
}

// The corners are the inner points 1 .. n-2; the start and the target stay.
void PathManager::smoothPath(std::vector<Ogre::Vector3>& points, int count)
{
    const size_t n = points.size();
    if (n < 3)
        return;
    const size_t corners = n - 2;
    const size_t smoothed =
        count < 0 || static_cast<size_t>(count) > corners ? corners : static_cast<size_t>(count);
    std::vector<Ogre::Vector3> result{points[0]};
    Ogre::Vector3 previous = points[0];
    for (size_t i = 0; i < smoothed; ++i) {
        // Each corner is cut from the previous smoothed point, not the original one, so the cuts
        // chain along the path.
        previous = smoothCorner(previous, points[i + 1], points[i + 2]);
        result.push_back(previous);
    }
    // Points 1..smoothed were replaced; the rest, including the target, are copied unchanged.
    for (size_t i = smoothed + 1; i < n; ++i)
        result.push_back(points[i]);
    points = std::move(result);
}

Ogre::Vector3 PathManager::smoothCorner(const Ogre::Vector3& p0, const Ogre::Vector3& p1,
                                        const Ogre::Vector3& p2)
{
    Ogre::Vector3 incoming[10];
    Ogre::Vector3 outgoing[10];
    for (int k = 0; k < 10; ++k) {
        // incoming runs from p0 (k=0) towards p1 and stops a tenth short of it. outgoing starts at
        // p1 (k=0) and runs towards p2.
        incoming[k] = p0 + (p1 - p0) / 10.0f * static_cast<float>(k);
        outgoing[k] = p1 + (p2 - p1) / 10.0f * static_cast<float>(k);
    }
    // Whether p2 sees each incoming point does not depend on the outgoing
    // point: each is tested once, when first needed.
    enum Sight : char { Untested, Visible, Hidden };
    Sight fromNext[10] = {};
    Ogre::Vector3 crossing;
    // Outgoing points nearest p2 and incoming points nearest p0 are tried first. A crossing lies
    // on two clear segments, so both p0 and p2 see it.
    for (int b = 9; b >= 0; --b) {
        if (!sees(p0, outgoing[b]))
            continue;
        for (int a = 0; a < 10; ++a) {
            if (fromNext[a] == Untested)
                fromNext[a] = sees(p2, incoming[a]) ? Visible : Hidden;
            if (fromNext[a] == Hidden)
                continue;
            if (intersectSegments(p0, outgoing[b], p2, incoming[a], crossing, true))
                return crossing;
        }
    }
    return p1;
}

bool PathManager::load(const std::string& resourceName)
{
    // A second load leaves the existing graph and returns false.
    if (initialised_)
        return false;
    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    // A resource in "Kestrun" is preferred; otherwise Ogre searches every group.
    const bool inMainGroup =
        groups.resourceGroupExists("Kestrun") && groups.resourceExists("Kestrun", resourceName);
    Ogre::DataStreamPtr stream =
        groups.openResource(resourceName, inMainGroup ? "Kestrun" : Ogre::RGN_AUTODETECT);
    const std::string data = stream->getAsString();
    try {
        graph_.load(data);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error("Navigation graph \"" + resourceName + "\" is damaged: " +
                                 error.what());
    }
    initialised_ = true;
    return true;
}

} // namespace Wyrmhollow
