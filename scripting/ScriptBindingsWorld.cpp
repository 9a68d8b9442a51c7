// The world classes for scripts: the world manager with its clock, events,
// drop points and weather, world events, weather effects and fuzzy values
// with their operators and converters, and spawn lists.
#include "core/GameObject.h"
#include "scripting/ScriptInterface.h"
#include "world/FuzzyFunctions.h"
#include "world/FuzzyValue.h"
#include "world/SpawnList.h"
#include "world/WeatherEffect.h"
#include "world/WorldEvent.h"
#include "world/WorldManager.h"

#include <luabind/adopt_policy.hpp>
#include <luabind/dependency_policy.hpp>
#include <luabind/luabind.hpp>

#include <cmath>
#include <cstdint>

namespace Wyrmhollow {

namespace {

using Weather::FuzzyValue;
using Weather::WeatherEffect;

// Script numbers as milliseconds: negative, NaN and fractions never wrap
// round into a huge unsigned value.
std::uint64_t milliseconds(double value)
{
    // NaN fails every comparison, so !(value > 0.0) sends NaN, zero and negatives alike to 0; for
    // example, −5 gives 0.
    if (!(value > 0.0))
        return 0;
    // The bound is 2^64 − 2048, the largest double below 2^64. Anything at or above it, +inf
    // included, becomes WorldEvent::NotScheduled, so the cast below only gets values that fit.
    if (value >= 18446744073709549568.0)
        return WorldEvent::NotScheduled;
    // The cast truncates toward zero: 1500.9 gives 1500 milliseconds.
    return static_cast<std::uint64_t>(value);
}

// Each setEvent* wrapper takes the script's number as a double so it goes through milliseconds.
// adopt(_2) on the binding hands the event from Lua to the manager.
void inAbsoluteRealTime(WorldManager& manager, WorldEvent* event, double t)
{
    manager.setEventInAbsoluteRealTime(event, milliseconds(t));
}

void afterRealMilliSecondsFromNow(WorldManager& manager, WorldEvent* event, double delay)
{
    manager.setEventAfterRealMilliSecondsFromNow(event, milliseconds(delay));
}

// The calendar fields go to the manager as they come; they do not pass through milliseconds.
void absoluteTime(WorldManager& manager, WorldEvent* event, unsigned day, unsigned hour,
                  unsigned minute, unsigned second, unsigned millisecond)
{
    manager.setEventAbsoluteTime(event, day, hour, minute, second, millisecond);
}

void afterDelayFromNow(WorldManager& manager, WorldEvent* event, double delay)
{
    manager.setEventAfterDelayFromNow(event, milliseconds(delay));
}

void afterDelayFromStart(WorldManager& manager, WorldEvent* event, double delay)
{
    manager.setEventAfterDelayFromStart(event, milliseconds(delay));
}

// Drop-point pointers pass through with no adopt, so Lua keeps whatever ownership it had of the
// object.
void addDropPoint(WorldManager& manager, GameObject* dropPoint)
{
    manager.addDropPoint(dropPoint);
}

void dropPointDestroyed(WorldManager& manager, GameObject* dropPoint)
{
    manager.dropPointDestroyed(dropPoint);
}

// The returned pointer is bound with no policy, so luabind gives the script a reference without
// ownership. getWeatherEffect works the same way.
WeatherEffect* addNewWeatherEffect(WorldManager& manager, const std::string& name,
                                   const std::string& function)
{
    return manager.addNewWeatherEffect(name, function);
}

WeatherEffect* getWeatherEffect(const WorldManager& manager, const std::string& name)
{
    return manager.getWeatherEffect(name);
}

// The three results go to copies: as bound, nothing comes back to the script.
void valueToTime(FuzzyValue value, int hour, int minute, int second)
{
    Weather::cValue2Time(value, hour, minute, second);
}

void addValue(WeatherEffect& effect, const std::string& name, float riseCentre,
              float riseSteepness, float fallCentre, float fallSteepness)
{
    effect.addValue(name, riseCentre, riseSteepness, fallCentre, fallSteepness);
}

// A null result reaches the script as nil.
FuzzyValue* getValue(WeatherEffect& effect, const std::string& name)
{
    return effect.getValue(name);
}

void setColourValue(WeatherEffect& effect, const std::string& name, Ogre::ColourValue colour)
{
    effect.setColourValue(name, colour);
}

// The colour is returned by value, so the script gets its own ColourValue. Changing it leaves the
// effect's colour as is until setColourValue is called.
Ogre::ColourValue getColourValue(const WeatherEffect& effect, const std::string& name)
{
    return effect.getColourValue(name);
}

std::string effectName(const WeatherEffect& effect)
{
    return effect.getName();
}

void addSpawnType(SpawnList& list, const std::string& type, float weight)
{
    list.addSpawnType(type, weight);
}

void setBoss(SpawnList& list, const std::string& type)
{
    list.setBoss(type);
}

} // namespace

// WorldManager has no bound constructor. Scripts reach the single instance through
// WorldManager.instance, which fillWorldInstanceField stores.
luabind::scope bindWorldManager()
{
    using namespace luabind;
    // Each adopt(_2) counts the manager as _1, so _2 is the WorldEvent; after the call, Lua no
    // longer owns it.
    return class_<WorldManager>("WorldManager")
               .def("start", &WorldManager::start)
               .def("setSpeed", &WorldManager::setSpeed)
               .def("getSpeed", &WorldManager::getSpeed)
               .def("getTimeStr", &WorldManager::getTimeStr)
               .def("getTimeWithDayStr", &WorldManager::getTimeWithDayStr)
               .def("setNightSpeed", &WorldManager::setNightSpeed)
               .def("setDaySpeed", &WorldManager::setDaySpeed)
               .def("addDropPoint", &addDropPoint)
               .def("deActivateDropPoints", &WorldManager::deActivateDropPoints)
               .def("activateDropPoints", &WorldManager::activateDropPoints)
               .def("selectClosestDropPoint", &WorldManager::selectClosestDropPoint)
               .def("getSelectedDropPoint", &WorldManager::getSelectedDropPoint)
               .def("dropPointsCleared", &WorldManager::dropPointsCleared)
               .def("waveOngoing", &WorldManager::waveOngoing)
               .def("waveCleared", &WorldManager::waveCleared)
               .def("hideWaveSummary", &WorldManager::hideWaveSummary)
               .def("dropPointDestroyed", &dropPointDestroyed)
               .def("spawnWaveBoss", &WorldManager::spawnWaveBoss)
               .def("getGamePhase", &WorldManager::getGamePhase)
               .def("setGamePhase", &WorldManager::setGamePhase)
               .def("turnOnLights", &WorldManager::turnOnLights)
               .def("turnOffLights", &WorldManager::turnOffLights)
               .def("setEventInAbsoluteRealTime", &inAbsoluteRealTime, adopt(_2))
               .def("setEventAfterRealMilliSecondsFromNow", &afterRealMilliSecondsFromNow,
                    adopt(_2))
               .def("setEventAbsoluteTime", &absoluteTime, adopt(_2))
               .def("setEventAfterDelayFromNow", &afterDelayFromNow, adopt(_2))
               .def("setEventAfterDelayFromStart", &afterDelayFromStart, adopt(_2))
               .def("addNewWeatherEffect", &addNewWeatherEffect)
               .def("getWeatherEffect", &getWeatherEffect),
           class_<WorldEvent>("WorldEvent")
               .def(constructor<std::string, GameObject*, float, int>());
}

// WeatherEffect has no constructor, so scripts get one from addNewWeatherEffect or
// getWeatherEffect. A Fuzzy can be made empty, from a number, or as a copy of another.
luabind::scope bindWeatherAndSpawning()
{
    using namespace luabind;
    // getAbsoluteValue through setTargetValue are bound straight to the class, so their C++
    // parameter types decide what Lua accepts.
    return class_<WeatherEffect>("WeatherEffect")
               .def("getName", &effectName)
               .def("addValue", &addValue)
               .def("getValue", &getValue)
               .def("setColourValue", &setColourValue)
               .def("getColourValue", &getColourValue)
               .def("getAbsoluteValue", &WeatherEffect::getAbsoluteValue)
               .def("getTargetValue", &WeatherEffect::getTargetValue)
               .def("setAbsoluteValue", &WeatherEffect::setAbsoluteValue)
               .def("setTargetValue", &WeatherEffect::setTargetValue),
           // Each result is one of the arguments (by reference): it keeps the
           // argument alive, which may be a temporary of the calling script.
           def("fAND", &Weather::fAND, dependency(result, _1) + dependency(result, _2)),
           def("fOR", &Weather::fOR, dependency(result, _1) + dependency(result, _2)),
           def("fNOT", &Weather::fNOT, dependency(result, _1)),
           class_<FuzzyValue>("Fuzzy")
               .def(constructor<>())
               .def(constructor<float>())
               .def(constructor<const FuzzyValue&>())
               .def("getValue", &FuzzyValue::getValue),
           def("cDir2Value", &Weather::cDir2Value),
           def("cValue2Dir", &Weather::cValue2Dir),
           def("cAngleHeight2Value", &Weather::cAngleHeight2Value),
           def("cValue2AngleHeight", &Weather::cValue2AngleHeight),
           def("cTime2Value", &Weather::cTime2Value),
           def("cValue2Time", &valueToTime),
           class_<SpawnList>("SpawnList")
               .def(constructor<>())
               .def("addSpawnType", &addSpawnType)
               .def("setSpawnCount", &SpawnList::setSpawnCount)
               .def("getSpawnCount", &SpawnList::getSpawnCount)
               .def("setSpawnRate", &SpawnList::setSpawnRate)
               .def("getSpawnRate", &SpawnList::getSpawnRate)
               .def("setBoss", &setBoss);
}

// Stores a pointer to the singleton, so WorldManager's singleton must exist before this runs, and
// every script shares that one object.
void fillWorldInstanceField(lua_State* state)
{
    luabind::globals(state)["WorldManager"]["instance"] = &WorldManager::getSingleton();
}

} // namespace Wyrmhollow
