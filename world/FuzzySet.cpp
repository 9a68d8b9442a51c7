/*
 * A fuzzy set evaluates as the minimum of a rising and a falling Gompertz curve, then takes the
 * maximum with the result of each set chained behind it. Every link stores its own result in its
 * membership value. Copies duplicate the whole chain.
 */
#include "world/FuzzySet.h"

#include <OgreMath.h>

#include <algorithm>
#include <utility>

namespace Wyrmhollow::Weather {

namespace {
const float E = 2.7182817f;
}

// With every parameter at 0, both curves give e^-1 ≈ 0.368 for any input.
FuzzySet::FuzzySet() : name_("--") {}

FuzzySet::FuzzySet(std::string name, float riseCentre, float riseSteepness, float fallCentre,
                   float fallSteepness)
    : name_(std::move(name)),
      riseCentre_(riseCentre),
      riseSteepness_(riseSteepness),
      fallCentre_(fallCentre),
      fallSteepness_(-fallSteepness)
{
}

FuzzySet::FuzzySet(const FuzzySet& other)
    : name_(other.name_),
      membership_(other.membership_),
      next_(other.next_ ? std::make_unique<FuzzySet>(*other.next_) : nullptr),
      riseCentre_(other.riseCentre_),
      riseSteepness_(other.riseSteepness_),
      fallCentre_(other.fallCentre_),
      fallSteepness_(other.fallSteepness_)
{
}

FuzzySet& FuzzySet::operator=(const FuzzySet& other)
{
    if (this != &other) {
        // Copying first and then moving leaves this set unchanged if the copy throws.
        FuzzySet copy(other);
        *this = std::move(copy);
    }
    return *this;
}

float FuzzySet::gompertz(float x, float centre, float steepness)
{
    return Ogre::Math::Pow(E, -Ogre::Math::Pow(E, -steepness * (x - centre)));
}

FuzzyValue FuzzySet::evaluate(float x)
{
    float degree = std::min(gompertz(x, riseCentre_, riseSteepness_),
                            gompertz(x, fallCentre_, fallSteepness_));
    if (next_)
        degree = std::max(degree, next_->evaluate(x).getValue());
    membership_.setValue(degree);
    return membership_;
}

void FuzzySet::chain(FuzzySet previous)
{
    // Any chain this set already had is replaced.
    next_ = std::make_unique<FuzzySet>(std::move(previous));
}

} // namespace Wyrmhollow::Weather
