#pragma once
#include <functional>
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

    using Clock = std::function<unsigned int()>;

    // Milliseconds since the timer was created, or the set clock's reading.
    unsigned int getMilliseconds() const;

    // Readings come from the clock instead of the process's time (a game
    // driven frame by frame on a clock of its own); an empty clock goes back
    // to the process's time.
    void setClock(Clock clock);

private:
    GlobalTimer();
    ~GlobalTimer();
    GlobalTimer(const GlobalTimer&) = delete;
    GlobalTimer& operator=(const GlobalTimer&) = delete;

    std::unique_ptr<Ogre::Timer> timer_;
    Clock clock_;
};

} // namespace Wyrmhollow
