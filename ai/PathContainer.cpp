/*
 * Holds one object's waypoints and a randomised countdown that tells when the path should be
 * queried again. The constructor loads the timer and sets the shared optimisation mode to 2.
 * countDown is fed the frame time each frame and reports each expiry once, reloading the timer.
 * The waypoint accessors throw on an empty path or a bad index.
 */
#include "ai/PathContainer.h"

#include <OgreMath.h>

#include <cmath>
#include <stdexcept>

namespace Wyrmhollow {

int pathOptimisationMode = 0;

PathContainer::PathContainer(GameObject* owner)
    : recalculationTimer_(randomDelay()), owner_(owner)
{
    pathOptimisationMode = 2;
}

int PathContainer::randomDelay()
{
    // SymmetricRandom lies in -1..1, so the delay is 7000..13000 ms; 0.5 gives 11500.
    return static_cast<int>(10000.0f + Ogre::Math::SymmetricRandom() * 3000.0f);
}

Ogre::Vector3& PathContainer::getNextWayPoint()
{
    if (path_.empty())
        throw std::runtime_error("PathContainer::getNextWayPoint() called when path_.size() == 0");
    return path_.front();
}

Ogre::Vector3& PathContainer::getWayPointAt(int index)
{
    // A negative index turns into a huge unsigned value, so it throws as well.
    if (static_cast<unsigned>(index) >= path_.size())
        throw std::runtime_error("PathContainer::getWayPointAt(int), invalid index");
    return path_[static_cast<size_t>(index)];
}

bool PathContainer::removeNextWayPoint()
{
    if (!path_.empty())
        path_.erase(path_.begin());
    return !path_.empty();
}

bool PathContainer::countDown(double seconds)
{
    // NaN, infinite or negative times leave both the timer and the carry untouched.
    if (!std::isfinite(seconds) || seconds < 0)
        return false;
    pendingMilliseconds_ += seconds * 1000.0;
    // Whole milliseconds leave the carry; a frame longer than the timer's
    // range still counts as one expiry.
    const double whole = std::floor(pendingMilliseconds_);
    pendingMilliseconds_ -= whole;
    // Clamping to -1 keeps a huge frame from overflowing the int cast. Example: timer 3, frame
    // 0.0045 s gives 4.5 ms, so whole is 4 and the carry is 0.5. The timer becomes -1 and the call
    // returns true.
    if (whole > static_cast<double>(recalculationTimer_) + 1.0) {
        recalculationTimer_ = -1;
    } else {
        recalculationTimer_ -= static_cast<int>(whole);
    }
    if (recalculationTimer_ >= 0)
        return false;
    recalculationTimer_ = randomDelay();
    return true;
}

} // namespace Wyrmhollow
