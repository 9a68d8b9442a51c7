#pragma once
#include <memory>

namespace Ogre {
class Timer;
}

namespace Wyrmhollow {

// The process-wide millisecond clock: started on first use, never reset.
class GlobalTimer
{
public:
    static GlobalTimer& getSingleton();

    // Milliseconds since the timer was created.
    unsigned int getMilliseconds() const;

private:
    GlobalTimer();
    ~GlobalTimer();
    GlobalTimer(const GlobalTimer&) = delete;
    GlobalTimer& operator=(const GlobalTimer&) = delete;

    std::unique_ptr<Ogre::Timer> timer_;
};

} // namespace Wyrmhollow
