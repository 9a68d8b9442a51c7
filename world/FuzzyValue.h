#pragma once

namespace Wyrmhollow::Weather {

// A degree of truth: one float that is always within [0, 1]. Every way of
// giving it a value clamps (below 0 gives 0, above 1 gives 1).
class FuzzyValue
{
public:
    FuzzyValue() = default;
    FuzzyValue(float value) { setValue(value); } // implicit: scripts and converters pass floats

    float getValue() const { return value_; }
    void setValue(float value);

private:
    float value_ = 0.0f;
};

} // namespace Wyrmhollow::Weather
