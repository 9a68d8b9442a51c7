#pragma once
#include "world/FuzzySet.h"
#include "world/FuzzyValue.h"

#include <OgreColourValue.h>

#include <map>
#include <string>

namespace Wyrmhollow {
class WorldManager;
}

namespace Wyrmhollow::Weather {

// A named fuzzy variable of the weather: an absolute value, a target value
// kept for the scripts, named fuzzy values computed from the absolute value,
// named colours, and the global script function that moves it.
//
// Pointers handed out by getValue, getAbsoluteValue and getTargetValue stay
// valid as long as the effect lives (adding a curve under a name in use
// keeps that name's value where it is).
class WeatherEffect
{
public:
    WeatherEffect(std::string name, std::string updateFunction);

    const std::string& getName() const { return name_; }
    const std::string& getUpdateFunction() const { return updateFunction_; }

    // Adds a curve; under a name already held the value becomes the maximum
    // of all its curves.
    void addValue(const std::string& name, float riseCentre, float riseSteepness,
                  float fallCentre, float fallSteepness);
    // The named value's membership. Throws an Ogre exception (source
    // "WeatherEffect") for a name the effect does not hold.
    FuzzyValue* getValue(const std::string& name);

    void setColourValue(const std::string& name, const Ogre::ColourValue& colour);
    // Throws an Ogre exception (source "WeatherEffect") for an unknown name.
    Ogre::ColourValue getColourValue(const std::string& name) const;

    FuzzyValue* getAbsoluteValue() { return &absolute_; }
    FuzzyValue* getTargetValue() { return &target_; }
    // Copy the given value in; null leaves the value alone.
    void setAbsoluteValue(const FuzzyValue* value);
    void setTargetValue(const FuzzyValue* value);

    // Calls the update function with (this effect, manager, seconds), then
    // evaluates the values. A failing script call is logged and ignored.
    void update(float seconds, WorldManager* manager);
    // Every value, in name order, from the absolute value.
    void evaluateValues();

private:
    std::string name_;
    std::string updateFunction_;
    FuzzyValue absolute_;
    FuzzyValue target_;
    std::map<std::string, FuzzySet> values_;
    std::map<std::string, Ogre::ColourValue> colours_;
};

} // namespace Wyrmhollow::Weather
