#include "core/GlobalTimer.h"

#include <OgreTimer.h>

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
    return static_cast<unsigned int>(timer_->getMilliseconds());
}

} // namespace Wyrmhollow
