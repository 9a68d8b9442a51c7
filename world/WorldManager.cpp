/*
 * Runs the game clock and the timed events, and drives the weather through the script-made
 * effects. It keeps a real clock and a world clock, both in milliseconds; the world clock is
 * scaled by the speed. Events wait in queues keyed by due time: one for the real clock, one for
 * the world clock, and a third for delays from the start that waits until start. update moves both
 * clocks every frame. Only every fifth call runs due events, updates the weather, sets the ambient
 * light and hands the hero's position to the drop-point and marker logic. The manager owns its
 * markers, queued events and weather effects.
 */
#include "world/WorldManager.h"

#include "core/Exceptions.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/ObjectManager.h"
#include "core/Utilities.h"
#include "graphics/LightList.h"
#include "graphics/WHLight.h"
#include "gui/DirectionMarker.h"
#include "gui/GUIManager.h"
#include "gui/TextElement.h"
#include "scripting/ScriptCallObjects.h"
#include "scripting/ScriptManager.h"
#include "world/WeatherEffect.h"
#include "world/WorldEvent.h"

#include <OgreFrameListener.h>
#include <OgreMath.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

#include <cmath>
#include <memory>

namespace Wyrmhollow {

namespace {

// 24 × 60 × 60 × 1000.
const std::uint64_t MsPerDay = 86400000;

// Milliseconds as four digits ("0042"), as the clock texts show them.
std::string fourDigits(std::uint64_t ms)
{
    std::string digits = std::to_string(ms);
    // clockText only passes t % 1000, which has at most three digits, so a leading zero is always
    // added. Example: 7 becomes "0007".
    return std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

std::string twoDigits(std::uint64_t value)
{
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// Milliseconds into the day as "H:MM", then ":SS" and ".mmmm" if asked.
std::string clockText(std::uint64_t t, bool withSeconds, bool withMilliseconds)
{
    // Example: t = 45296789 gives "12:34", then ":56" and ".0789". Hours are not wrapped here;
    // callers pass the time within the day.
    std::string text = std::to_string(t / 3600000) + ":" + twoDigits((t % 3600000) / 60000);
    if (withSeconds)
        text += ":" + twoDigits((t % 60000) / 1000);
    if (withMilliseconds)
        text += "." + fourDigits(t % 1000);
    return text;
}

// A due time from a floating-point sum: never negative, never past the
// largest key.
std::uint64_t dueTime(double milliseconds)
{
    // Written as !(x > 0) so that NaN maps to 0 as well as negatives.
    if (!(milliseconds > 0.0))
        return 0;
    // This is the largest double below 2^64. Anything at or above it would overflow the cast, so
    // it becomes NotScheduled instead.
    if (milliseconds >= 18446744073709549568.0)
        return WorldEvent::NotScheduled;
    return static_cast<std::uint64_t>(milliseconds);
}

void setClockText(const std::string& text)
{
    TextElement* clock = GUIManager::getSingleton().getTextElement("clock");
    // The clock element is made visible on every write.
    clock->visible_ = true;
    clock->setText(text);
}

} // namespace

WorldManager::WorldManager()
{
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    // Stays null without an Ogre root or without a scene manager named "SceneManager".
    // applyWeather then leaves the ambient light alone.
    sceneManager_ = root && root->hasSceneManager("SceneManager")
                        ? root->getSceneManager("SceneManager")
                        : nullptr;
    for (MarkerPair& pair : markers_) {
        pair.marker = new DirectionMarker();
        pair.marker->hide();
        // -1 means the marker has no drop point.
        pair.dropPointId = -1;
    }
}

WorldManager::~WorldManager()
{
    // Each marker takes its screen elements out of the GUI with it.
    for (MarkerPair& pair : markers_) {
        delete pair.marker;
    }
    // The manager owns every event in all three queues.
    deleteEvents(realQueue_);
    deleteEvents(worldQueue_);
    deleteEvents(startRelative_);
}

void WorldManager::deleteEvents(EventQueue& queue)
{
    for (auto& [key, events] : queue)
        for (WorldEvent* event : events)
            delete event;
    queue.clear();
}

// Clock ----------------------------------------------------------------------

void WorldManager::start(unsigned day, unsigned hour, unsigned minute, unsigned second)
{
    // A restart drops the world events already queued. Real-time events and events waiting for the
    // start are kept.
    if (started_)
        deleteEvents(worldQueue_);
    // The scripts must create "TimeOfDay" and "SunHeight" here. update and applyWeather look them
    // up each tick, and getWeatherEffect throws for a missing one.
    ScriptManager::getSingleton()->callFunction("createWeatherEffects", this);
    // Example: day 1 at 6:30:00 gives (0 + 1800 + 21600 + 86400) × 1000 = 109800000.
    worldMs_ = startMs_ = (std::uint64_t(second) + std::uint64_t(minute) * 60 +
                           std::uint64_t(hour) * 3600 + std::uint64_t(day) * 86400) * 1000;
    started_ = true;
    GUIManager::getSingleton().getTextElement("clock")->setText(getTimeWithDayStr(false, false));
    // Events set relative to the start fire that long after it.
    EventQueue waiting;
    // The swap leaves startRelative_ empty. Every waiting event moves into the world queue at
    // startMs_ plus its delay.
    waiting.swap(startRelative_);
    for (auto& [delay, events] : waiting)
        for (WorldEvent* event : events)
            scheduleWorldEvent(event, startMs_ + delay);
    lastHeroPosition_ = Ogre::Vector3::ZERO;
}

void WorldManager::update(const Ogre::FrameEvent& evt)
{
    if (!started_)
        return;
    // A negative frame time counts as 0, so neither clock runs backwards.
    const double dt = evt.timeSinceLastFrame > 0.0f ? evt.timeSinceLastFrame : 0.0;

    // The real clock keeps its fraction, so short frames still add up.
    const double real = realCarry_ + dt * 1000.0;
    // Example: frames of 0.0004 s add 0.4 ms each. After three frames, 1 ms goes into realMs_ and
    // 0.2 ms is carried.
    const double realWhole = std::floor(real);
    realMs_ += static_cast<std::uint64_t>(realWhole);
    realCarry_ = real - realWhole;

    // The same carrying, scaled by the speed. Example: 16.7 ms at speed 60 gives 1002 whole ms
    // with about 0 carried.
    const float h = static_cast<float>(dt * 1000.0 * timeScale_) + carry_;
    const float hWhole = std::trunc(h);
    worldMs_ += static_cast<std::uint64_t>(hWhole);
    carry_ = h - hWhole;

    // Clocks advance every frame; everything below runs on every fifth call only. weatherSeconds
    // below still covers just this frame's dt.
    if (++updateCount_ % 5 != 0)
        return;

    setClockText(getTimeWithDayStr(false, false));
    runDueEvents(realQueue_, realMs_);
    runDueEvents(worldQueue_, worldMs_);

    // The fraction of the day is set before the scripts run, so they read this tick's time.
    getWeatherEffect("TimeOfDay")->getAbsoluteValue()->setValue(getTimeOfDay());
    const float weatherSeconds = static_cast<float>(dt) * timeScale_;
    for (size_t i = 0; i < weatherEffects_.size(); ++i) // scripts may add effects meanwhile
        weatherEffects_[i]->update(weatherSeconds, this);
    applyWeather();

    // The hero is object 0. Its absence is logged once, and then hero-driven work waits.
    GameObject* hero = ObjectManager::getSingleton().findObject(0);
    if (!hero) {
        if (!reportedMissingHero_)
            log("No hero (object 0): drop points and markers wait for it");
        reportedMissingHero_ = true;
        return;
    }
    const Ogre::Vector3 position = hero->getAttribute<Ogre::Vector3>(AttrPosition);
    applySpawnPointDistanceRule(position);
    // A hero without an orientation attribute counts as unrotated.
    const Ogre::Quaternion orientation =
        hero->attributeExists(AttrEntityOrientation)
            ? hero->getAttribute<Ogre::Quaternion>(AttrEntityOrientation)
            : Ogre::Quaternion::IDENTITY;
    driveMarkers(position, orientation);
}

void WorldManager::setSpeed(float x)
{
    // A negative speed resets to 1. Speed 0 freezes the world clock while the real clock keeps
    // going. The text truncates, so 2.5 shows as "2x".
    timeScale_ = x < 0.0f ? 1.0f : x;
    GUIManager::getSingleton().getTextElement("speed")->setText(
        "Speed: " + std::to_string(static_cast<long long>(timeScale_)) + "x");
}

std::string WorldManager::getTimeStr(bool withMilliseconds) const
{
    return clockText(worldMs_ % MsPerDay, true, withMilliseconds);
}

std::string WorldManager::getTimeWithDayStr(bool withSeconds, bool withMilliseconds) const
{
    return "Day " + std::to_string(worldMs_ / MsPerDay) + " " +
           clockText(worldMs_ % MsPerDay, withSeconds, withMilliseconds);
}

float WorldManager::getTimeOfDay() const
{
    // Whole seconds only. Example: 12:00 gives 43200 / 86400 = 0.5, and the largest value is 86399
    // / 86400.
    const std::uint64_t seconds = (worldMs_ % MsPerDay) / 1000;
    return static_cast<float>(seconds) / 86400.0f;
}

// Events ---------------------------------------------------------------------

void WorldManager::setEventInAbsoluteRealTime(WorldEvent* event, std::uint64_t t)
{
    if (!event)
        return;
    // The queue key is t on the real clock as given. The event's own time, world now + t, is the
    // base fireEvents uses for repeats.
    event->setTime(dueTime(double(worldMs_) + double(t)));
    realQueue_[t].push_back(event);
}

void WorldManager::setEventAfterRealMilliSecondsFromNow(WorldEvent* event, std::uint64_t delay)
{
    if (!event)
        return;
    event->setTime(dueTime(double(worldMs_) + double(delay)));
    // Due on the real clock after delay. Its repeats follow the world clock, counted from world
    // now + delay.
    realQueue_[dueTime(double(realMs_) + double(delay))].push_back(event);
}

void WorldManager::setEventAbsoluteTime(WorldEvent* event, unsigned day, unsigned hour,
                                        unsigned minute, unsigned second, unsigned millisecond)
{
    // Example: day 2, 3:04:05.006 gives ((51 × 60 + 4) × 60 + 5) × 1000 + 6 = 183845006.
    const std::uint64_t t =
        (((std::uint64_t(day) * 24 + hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
    scheduleWorldEvent(event, t);
}

void WorldManager::setEventAfterDelayFromNow(WorldEvent* event, std::uint64_t delay)
{
    scheduleWorldEvent(event, dueTime(double(worldMs_) + double(delay)));
}

void WorldManager::setEventAfterDelayFromStart(WorldEvent* event, std::uint64_t delay)
{
    if (!event)
        return;
    // Before start there is no start time yet, so the bare delay is kept until start() adds
    // startMs_.
    if (started_)
        scheduleWorldEvent(event, dueTime(double(startMs_) + double(delay)));
    else
        startRelative_[delay].push_back(event);
}

void WorldManager::scheduleWorldEvent(WorldEvent* event, std::uint64_t t)
{
    if (!event)
        return;
    event->setTime(t);
    // Events with the same due time run in the order they were queued.
    worldQueue_[t].push_back(event);
}

void WorldManager::runDueEvents(EventQueue& queue, std::uint64_t now)
{
    // Each due slot leaves the queue before it runs, so what its events
    // queue again (also at the same key) waits in a slot of its own.
    while (!queue.empty() && queue.begin()->first <= now) {
        // The extracted node is destroyed after its events have fired.
        auto slot = queue.extract(queue.begin());
        fireEvents(slot.mapped());
    }
}

void WorldManager::fireEvents(std::list<WorldEvent*>& events)
{
    for (WorldEvent*& entry : events) {
        if (!entry)
            continue;
        // Ownership passes here: the event is deleted at the end of the pass. A repetition is a
        // fresh copy.
        std::unique_ptr<WorldEvent> event(entry);
        entry = nullptr;
        event->fire();
        // The next due time is the previous due time plus the interval, not now, so lateness does
        // not build up. Example: due 10000 with an interval of 2.5 gives 12500. Repeats 3 means
        // three calls; an interval of 0 means one call.
        if (event->getInterval() > 0.0f && event->hasRepeatsLeft())
            scheduleWorldEvent(new WorldEvent(*event),
                               dueTime(double(event->getInterval()) * 1000.0 +
                                       double(event->getTime())));
    }
}

// Phase and lamps ------------------------------------------------------------

GamePhase WorldManager::getGamePhase() const
{
    // Every read of the phase is logged.
    log("Phase was " + toString(static_cast<int>(phase_)));
    return phase_;
}

void WorldManager::addStreetLamp(GameObject* lamp)
{
    // Lamps are kept by id; one deleted later is skipped when lights are switched.
    if (lamp)
        streetLamps_.push_back(lamp->getID());
}

void WorldManager::setLampLights(GameObject* lamp, bool on)
{
    LightList* lights = lamp->getAttribute<LightList*>(AttrLightList);
    // A name missing from the lamp's light list is skipped.
    for (const char* name : {"lamplight", "lamplight2", "lamplight3"})
        if (WHLight* light = lights->getLight(name))
            light->setEnabled(on);
}

void WorldManager::setAllLampLights(bool on)
{
    for (int id : streetLamps_)
        if (GameObject* lamp = ObjectManager::getSingleton().findObject(id))
            setLampLights(lamp, on);
}

void WorldManager::turnOnLights()
{
    setAllLampLights(true);
}

void WorldManager::turnOffLights()
{
    setAllLampLights(false);
}

// Weather --------------------------------------------------------------------

Weather::WeatherEffect* WorldManager::addNewWeatherEffect(const std::string& name,
                                                          const std::string& updateFunction)
{
    weatherEffects_.push_back(std::make_unique<Weather::WeatherEffect>(name, updateFunction));
    // Effects sit behind unique_ptr, so the returned pointer survives later push_backs.
    return weatherEffects_.back().get();
}

Weather::WeatherEffect* WorldManager::getWeatherEffect(const std::string& name) const
{
    for (const auto& effect : weatherEffects_)
        if (effect->getName() == name)
            return effect.get();
    // Throws for an unknown name, with source "WeatherManager".
    throwOgreException(0, "WeatherEffect " + name + " not found!", "WeatherManager");
}

Ogre::ColourValue WorldManager::weatherColour(Ogre::ColourValue c, float light, float twilight,
                                              float dark)
{
    // Example: sky (0.5, 0.5, 0.5) with light 1 and no twilight or dark stays (0.5, 0.5, 0.5).
    // With light 0 and dark 1 it becomes (0, 0, 0.3), clamped to (0.2, 0.2, 0.3).
    c *= light;
    c.r += 0.4f * twilight;
    c.g += 0.4f * twilight;
    c.b += 0.3f * dark - 0.2f * twilight;
    c.r = Ogre::Math::Clamp(c.r, 0.2f, 0.75f);
    c.g = Ogre::Math::Clamp(c.g, 0.2f, 0.7f);
    c.b = Ogre::Math::Clamp(c.b, 0.25f, 0.75f);
    return c;
}

void WorldManager::applyWeather()
{
    Weather::WeatherEffect* sunHeight = getWeatherEffect("SunHeight");
    const Ogre::ColourValue colour = weatherColour(
        getWeatherEffect("TimeOfDay")->getColourValue("AmbientSky"),
        sunHeight->getValue("LIGHT")->getValue(), sunHeight->getValue("TWILIGHT")->getValue(),
        sunHeight->getValue("DARK")->getValue());
    if (sceneManager_)
        sceneManager_->setAmbientLight(colour);
}

} // namespace Wyrmhollow
