/*
 * Holds one weather variable and recomputes its named fuzzy values. A script owns the absolute
 * value and moves it, and the curves here turn it into memberships. update calls the effect's
 * script function first, then evaluates every set from the absolute value the script just left.
 * Colours are stored by name next to the values. The target value is only stored and copied;
 * nothing in this file reads it.
 */
#include "world/WeatherEffect.h"

#include "core/Exceptions.h"
#include "scripting/ScriptCallObjects.h"
#include "scripting/ScriptManager.h"
#include "world/WorldManager.h"

#include <utility>

namespace Wyrmhollow::Weather {

WeatherEffect::WeatherEffect(std::string name, std::string updateFunction)
    : name_(std::move(name)), updateFunction_(std::move(updateFunction))
{
}

void WeatherEffect::addValue(const std::string& name, float riseCentre, float riseSteepness,
                             float fallCentre, float fallSteepness)
{
    // The new curve is built first, so that under a taken name the old set, with whatever it
    // already chains, can hang behind it.
    FuzzySet added(name, riseCentre, riseSteepness, fallCentre, fallSteepness);
    auto it = values_.find(name);
    if (it == values_.end()) {
        values_.emplace(name, std::move(added));
        return;
    }
    // The existing map entry is overwritten in place rather than erased and inserted again. The
    // name keeps its node in the map.
    added.chain(std::move(it->second));
    it->second = std::move(added);
}

FuzzyValue* WeatherEffect::getValue(const std::string& name)
{
    auto it = values_.find(name);
    if (it == values_.end())
        throwOgreException(0, name_ + ": tried to find not existing value named " + name + "!",
                           "WeatherEffect");
    // The membership is handed out as a pointer into the set held in the map, not as a copy.
    return it->second.getMembership();
}

void WeatherEffect::setColourValue(const std::string& name, const Ogre::ColourValue& colour)
{
    colours_[name] = colour;
}

Ogre::ColourValue WeatherEffect::getColourValue(const std::string& name) const
{
    auto it = colours_.find(name);
    if (it == colours_.end())
        throwOgreException(0, name_ + ": tried to get invalid colour value " + name + "!",
                           "WeatherEffect");
    return it->second;
}

void WeatherEffect::setAbsoluteValue(const FuzzyValue* value)
{
    // Only the number is copied over. A null pointer changes nothing.
    if (value)
        absolute_.setValue(value->getValue());
}

void WeatherEffect::setTargetValue(const FuzzyValue* value)
{
    if (value)
        target_.setValue(value->getValue());
}

void WeatherEffect::update(float seconds, WorldManager* manager)
{
    ScriptManager::getSingleton()->callFunction(updateFunction_, this, manager, seconds);
    // Evaluation comes after the script, so the values read this tick already reflect the absolute
    // value the script set.
    evaluateValues();
}

void WeatherEffect::evaluateValues()
{
    // Each set is evaluated against the absolute value only. The target value plays no part here.
    for (auto& [name, set] : values_)
        set.evaluate(absolute_.getValue());
}

} // namespace Wyrmhollow::Weather
