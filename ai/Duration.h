#pragma once
#include "ai/Condition.h"

#include <functional>
#include <map>

namespace Wyrmhollow {

// True once the given milliseconds have passed for the object since its
// first test (after its previous period ended); then a new period starts.
// Time differences are taken modulo 2^32, so the clock may wrap around.
class Duration : public Condition
{
public:
    using Clock = std::function<unsigned int()>;

    // The clock defaults to the process-wide GlobalTimer.
    explicit Duration(unsigned int milliseconds, Clock clock = Clock());
    ~Duration() override;

    bool check(GameObject* object) override;

    // Drops every Duration's period of the object id (an object leaving the
    // trees), so an object that later gets the same id starts fresh.
    static void forgetObject(int id);

    unsigned int getDuration() const { return duration_; }
    bool isRunningFor(int id) const { return startTimes_.count(id) != 0; }

private:
    unsigned int duration_;
    Clock clock_;
    std::map<int, unsigned int> startTimes_;
};

} // namespace Wyrmhollow
