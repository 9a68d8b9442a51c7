#pragma once
#include "core/Singleton.h"
#include "world/GamePhases.h"

#include <OgreColourValue.h>
#include <OgreVector.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Ogre {
class SceneManager;
struct FrameEvent;
} // namespace Ogre

namespace Wyrmhollow {

class DirectionMarker;
class GameObject;
class WorldEvent;
namespace Weather {
class WeatherEffect;
}

// The game world's time and rules: a world clock running `getSpeed` times
// faster than real time and a real clock, timed script calls on each, the
// game phase and its drop points and waves, the street lamps and the weather
// that lights the scene.
//
// Every clock value is a 64-bit count of milliseconds (a day is 86,400,000).
// Drop points and lamps are kept by object id and looked up each time:
// objects deleted meanwhile are skipped. The manager owns every event handed
// to it, its weather effects and its two direction markers.
class WorldManager : public Singleton<WorldManager>
{
    friend class Singleton<WorldManager>;

public:
    using EventQueue = std::map<std::uint64_t, std::list<WorldEvent*>>;

    virtual ~WorldManager();
    WorldManager(const WorldManager&) = delete;
    WorldManager& operator=(const WorldManager&) = delete;

    // Clock ----------------------------------------------------------------
    // (Re)starts the world clock at the given day and time of day: a second
    // start drops the world-time events (not the real-time ones), runs the
    // hook "createWeatherEffects" and queues the events set relative to the
    // start before it.
    void start(unsigned day, unsigned hour, unsigned minute, unsigned second);
    // Advances both clocks by the frame's time; every fifth call (counted
    // over the whole program run) also shows the clock, fires due events,
    // updates the weather and drives drop points and markers.
    void update(const Ogre::FrameEvent& evt);
    // Scale := x (1 for negative x); the text "speed" shows the stored scale.
    void setSpeed(float x);
    float getSpeed() const { return timeScale_; }
    void setDaySpeed() { timeScale_ = 1200.0f; }
    void setNightSpeed() { timeScale_ = 600.0f; }
    // "H:MM:SS" with ".mmmm" (four digits) when asked.
    std::string getTimeStr(bool withMilliseconds) const;
    // "Day D H:MM" with ":SS" and ".mmmm" when asked.
    std::string getTimeWithDayStr(bool withSeconds, bool withMilliseconds) const;
    // The world time of day as a fraction of a day (milliseconds ignored).
    float getTimeOfDay() const;
    std::uint64_t getTimeSinceStart() const { return worldMs_ - startMs_; }
    std::uint64_t getWorldMilliseconds() const { return worldMs_; }
    std::uint64_t getRealMilliseconds() const { return realMs_; }
    bool isStarted() const { return started_; }
    // Calls of update over the program run.
    static std::uint64_t getUpdateCount() { return updateCount_; }

    // Events: each takes the event over (null is ignored) ------------------
    void setEventInAbsoluteRealTime(WorldEvent* event, std::uint64_t t);
    void setEventAfterRealMilliSecondsFromNow(WorldEvent* event, std::uint64_t delay);
    void setEventAbsoluteTime(WorldEvent* event, unsigned day, unsigned hour, unsigned minute,
                              unsigned second, unsigned millisecond);
    void setEventAfterDelayFromNow(WorldEvent* event, std::uint64_t delay);
    void setEventAfterDelayFromStart(WorldEvent* event, std::uint64_t delay);
    void scheduleWorldEvent(WorldEvent* event, std::uint64_t t);
    // Fires one due slot in order; events with repeats and an interval left
    // come back into the world-time queue.
    void fireEvents(std::list<WorldEvent*>& events);
    const EventQueue& getWorldQueue() const { return worldQueue_; }
    const EventQueue& getRealQueue() const { return realQueue_; }
    const EventQueue& getStartRelativeQueue() const { return startRelative_; }

    // Phase and lamps --------------------------------------------------------
    // Logs "Phase was <n>" and returns the phase.
    GamePhase getGamePhase() const;
    // Does nothing: the phase follows the drop points and waves.
    void setGamePhase(GamePhase) {}
    void addStreetLamp(GameObject* lamp);
    void turnOnLights();
    void turnOffLights();

    // Drop points and waves --------------------------------------------------
    void addDropPoint(GameObject* dropPoint);
    // Offers the two nearest unused drop points (phase FINDBEACON).
    void activateDropPoints();
    void deActivateDropPoints();
    // Selects the nearest unused drop point and starts its wave (phase
    // DEFENDBEACON).
    void selectClosestDropPoint();
    // Null when none is selected (or it no longer exists).
    GameObject* getSelectedDropPoint() const;
    void dropPointDestroyed(GameObject* dropPoint);
    bool waveOngoing() const { return waveOngoing_; }
    // Ends the wave (phase COLLECTDROP); the last drop point's only counts.
    void waveCleared();
    int dropPointsCleared() const { return dropPointsCleared_; }
    // Arms the boss at a random enabled spawn point of the selected drop point.
    void spawnWaveBoss();
    void hideWaveSummary() {}
    // The unused drop points, nearest to the hero first (whole distances;
    // ties in list order); n of 0 or less takes all.
    std::vector<GameObject*> selectDropPointsByDistance(int n) const;
    std::vector<GameObject*> getSpawnPointsOfDropPoint(GameObject* dropPoint) const;
    // The drop point of marker pair 0 or 1 (null when none), and the marker.
    GameObject* getMarkerDropPoint(int pair) const;
    DirectionMarker* getMarker(int pair) const;

    // Weather ------------------------------------------------------------------
    // A new effect, appended; duplicate names are accepted.
    Weather::WeatherEffect* addNewWeatherEffect(const std::string& name,
                                                const std::string& updateFunction);
    // The first effect of that name; throws an Ogre exception (source
    // "WeatherManager") when there is none.
    Weather::WeatherEffect* getWeatherEffect(const std::string& name) const;
    // The ambient light of the scene from "TimeOfDay" and "SunHeight".
    void applyWeather();
    // The ambient colour for the given sky colour and memberships.
    static Ogre::ColourValue weatherColour(Ogre::ColourValue sky, float light, float twilight,
                                           float dark);

private:
    WorldManager();

    struct MarkerPair
    {
        DirectionMarker* marker;
        int dropPointId; // -1: none
    };

    void runDueEvents(EventQueue& queue, std::uint64_t now);
    void applySpawnPointDistanceRule(const Ogre::Vector3& heroPosition);
    void driveMarkers(const Ogre::Vector3& heroPosition, const Ogre::Quaternion& heroOrientation);
    std::vector<GameObject*> liveDropPoints() const;
    static void deleteEvents(EventQueue& queue);
    static void setLampLights(GameObject* lamp, bool on);
    void setAllLampLights(bool on);

    bool started_ = false;
    std::uint64_t worldMs_ = 0;
    std::uint64_t startMs_ = 0;
    std::uint64_t realMs_ = 0;
    double realCarry_ = 0.0; // fraction of a real millisecond not yet counted
    EventQueue realQueue_;
    float carry_ = 0.0f;     // fraction of a world millisecond not yet counted
    float timeScale_ = 1200.0f;
    EventQueue worldQueue_;
    EventQueue startRelative_;
    std::vector<std::unique_ptr<Weather::WeatherEffect>> weatherEffects_;
    Ogre::SceneManager* sceneManager_;
    Ogre::Vector3 lastHeroPosition_ = Ogre::Vector3::ZERO;
    bool waveOngoing_ = false;
    MarkerPair markers_[2];
    int selectedDropPoint_ = -1;
    std::vector<int> dropPoints_;
    std::vector<int> streetLamps_;
    int dropPointsCleared_ = 0;
    GamePhase phase_ = GAMEPHASE_FINDBEACON;
    bool reportedMissingHero_ = false;

    inline static std::uint64_t updateCount_ = 0;
};

} // namespace Wyrmhollow
