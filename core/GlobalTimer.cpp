/*
 * Reads milliseconds from an installed clock when one is set, otherwise from an Ogre timer started
 * when the singleton is first used.
 */
#include "core/GlobalTimer.h"

#include <OgreTimer.h>

#include <utility>

namespace Wyrmhollow {

GlobalTimer& GlobalTimer::getSingleton()
{
    static GlobalTimer instance;
    return instance;
}

GlobalTimer::GlobalTimer() : timer_(std::make_unique<Ogre::Timer>()) {}

GlobalTimer::~GlobalTimer() = default;

unsigned int GlobalTimer::getMilliseconds() const
{
    if (clock_)
        return clock_();
    // The reading is narrowed to unsigned int, so it wraps after 2 to the 32 milliseconds.
    return static_cast<unsigned int>(timer_->getMilliseconds());
}

void GlobalTimer::setClock(Clock clock)
{
    clock_ = std::move(clock);
}

} // namespace Wyrmhollow
