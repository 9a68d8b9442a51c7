#pragma once
#include <OgreVector.h>

#include <vector>

namespace Wyrmhollow {

class GameObject;

// The mode every path query of the path component uses: 0 raw waypoints,
// 1 pruned by line of sight, 2 pruned and smoothed. Set to 2 by every
// container construction.
extern int pathOptimisationMode;

// One object's waypoints towards its target, the first being the next one to
// reach. Owned by the "Path" component, reached through AttrPathContainer.
class PathContainer
{
public:
    // What the last path query left in the container.
    enum class QueryResult
    {
        NotQueried, // no query yet
        Found,      // a path through the graph
        Unreachable, // the two ends lie in parts of the graph that are not
                    // linked: the path runs straight from start to end
        Failed      // no node visible from start or end (or no graph): the
                    // path is empty
    };

    // Empty path; the query timer starts between 7000 and 13000 ms.
    explicit PathContainer(GameObject* owner);

    bool hasWayPoints() const { return !path_.empty(); }
    int size() const { return static_cast<int>(path_.size()); }
    // Throws std::runtime_error when the path is empty.
    Ogre::Vector3& getNextWayPoint();
    // Throws std::runtime_error for an index outside the path.
    Ogre::Vector3& getWayPointAt(int index);
    // Drops the first waypoint; true when any remain.
    bool removeNextWayPoint();

    // Counts the timer down by the frame time (fractions of a millisecond
    // carry over to the next frame); true when it ran below zero, in which
    // case it has been reloaded with 10000 ms +- 3000.
    bool countDown(double seconds);

    std::vector<Ogre::Vector3> path_;
    int recalculationTimer_;
    GameObject* owner_;
    QueryResult queryResult_ = QueryResult::NotQueried;

private:
    static int randomDelay();

    double pendingMilliseconds_ = 0.0;
};

} // namespace Wyrmhollow
