#pragma once
#include "ai/Condition.h"

namespace Wyrmhollow {

// The line-of-sight conditions: tests sight from the object's position to the
// hero's or the drop point's, remembers the result in AttrHasLOSToHero or
// AttrHasLOSToBeacon and gives it (or its negation). A negated condition that
// sees sight lost on this test (remembered true, now false) sets
// AttrRecalculatePath. No target to look at: false, nothing written.
class SightCondition : public Condition
{
public:
    enum class Target
    {
        Hero,
        Beacon
    };

    SightCondition(Target target, bool negated);

    bool check(GameObject* object) override;

private:
    Target target_;
    bool negated_;
};

} // namespace Wyrmhollow
