/*
 * Times per-object periods for the Duration condition. Every live Duration is kept in a static
 * set, so forgetObject can clear one id across all of them.
 */
#include "ai/Duration.h"

#include "core/GameObject.h"
#include "core/GlobalTimer.h"

#include <set>
#include <utility>

namespace Wyrmhollow {

namespace {
std::set<Duration*>& liveDurations()
{
    static std::set<Duration*> all;
    return all;
}
} // namespace

Duration::Duration(unsigned int milliseconds, Clock clock)
    : duration_(milliseconds), clock_(std::move(clock))
{
    if (!clock_)
    {
        GlobalTimer* timer = &GlobalTimer::getSingleton();
        clock_ = [timer] { return timer->getMilliseconds(); };
    }
    liveDurations().insert(this);
}

Duration::~Duration()
{
    liveDurations().erase(this);
}

bool Duration::check(GameObject* object)
{
    const unsigned int now = clock_();
    const int id = object->getID();
    // try_emplace stores now only on the object's first check of a period; later checks read the
    // start already stored.
    const unsigned int start = startTimes_.try_emplace(id, now).first->second;
    // Unsigned subtraction wraps around: start 4294967000 and now 200 give 496 elapsed
    // milliseconds.
    if (now - start < duration_)
        return false;
    // Erasing the start lets the object's next check begin a new period.
    startTimes_.erase(id);
    return true;
}

void Duration::forgetObject(int id)
{
    for (Duration* duration : liveDurations())
        duration->startTimes_.erase(id);
}

} // namespace Wyrmhollow
