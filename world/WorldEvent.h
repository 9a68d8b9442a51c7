#pragma once
#include <cstdint>
#include <limits>
#include <string>

namespace Wyrmhollow {

class GameObject;

// A timed call of a global script function with an object (or none).
// The event keeps its object by id: when that object has been deleted by the
// time the event fires, the call is skipped (and logged) instead of handing
// a dead object to the script.
class WorldEvent
{
public:
    static const std::uint64_t NotScheduled = std::numeric_limits<std::uint64_t>::max();

    // interval: seconds between repetitions (0 or less: none); repeats: the
    // calls left to make.
    WorldEvent(std::string functionName, GameObject* object, float interval, int repeats);
    // Copies name, object, interval and the remaining repeats; the copy is
    // not scheduled yet.
    WorldEvent(const WorldEvent& other);
    WorldEvent& operator=(const WorldEvent&) = delete;

    // Calls the function with the object, then counts one repeat down. A
    // failing script call is logged by the script host; it counts as fired.
    void fire();

    void setTime(std::uint64_t dueMilliseconds) { due_ = dueMilliseconds; }
    std::uint64_t getTime() const { return due_; }
    float getInterval() const { return interval_; }
    int getRepeats() const { return repeats_; }
    bool hasRepeatsLeft() const { return repeats_ > 0; }
    const std::string& getFunctionName() const { return functionName_; }

private:
    std::string functionName_;
    int objectId_;  // -1: no object
    float interval_;
    int repeats_;
    std::uint64_t due_ = NotScheduled;
};

} // namespace Wyrmhollow
