#pragma once
#include "world/FuzzyValue.h"

#include <memory>
#include <string>

namespace Wyrmhollow::Weather {

// One named fuzzy value of a weather effect: a bump made of a rising and a
// falling Gompertz curve, optionally joined (maximum) with further curves of
// the same name held in a chain. Copying copies the whole chain.
class FuzzySet
{
public:
    FuzzySet();
    // The fall steepness is stored negated, so a positive one falls around
    // the fall centre.
    FuzzySet(std::string name, float riseCentre, float riseSteepness, float fallCentre,
             float fallSteepness);
    FuzzySet(const FuzzySet& other);
    FuzzySet& operator=(const FuzzySet& other);
    FuzzySet(FuzzySet&&) = default;
    FuzzySet& operator=(FuzzySet&&) = default;

    // Computes and stores the membership for the input: min(rise, fall) of
    // this curve, the maximum with the chain's (each link keeps its own).
    FuzzyValue evaluate(float x);

    // Makes `previous` (with its chain) the next link of this set.
    void chain(FuzzySet previous);

    const std::string& getName() const { return name_; }
    FuzzyValue* getMembership() { return &membership_; }
    const FuzzySet* getNext() const { return next_.get(); }

    // G(x) = e^(-e^(-steepness * (x - centre))), in float as the game does.
    static float gompertz(float x, float centre, float steepness);

private:
    std::string name_;
    FuzzyValue membership_;
    std::unique_ptr<FuzzySet> next_;
    float riseCentre_ = 0.0f;
    float riseSteepness_ = 0.0f;
    float fallCentre_ = 0.0f;
    float fallSteepness_ = 0.0f; // stored negated
};

} // namespace Wyrmhollow::Weather
