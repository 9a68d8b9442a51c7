#pragma once
#include "ai/SightCondition.h"

namespace Wyrmhollow {

// True when the object does not see the hero. When sight has just been lost
// (remembered true, now false) asks for a new path (AttrRecalculatePath).
// Without a hero or drop point to look at it is false and writes nothing.
class NoLOStoHero : public SightCondition
{
public:
    NoLOStoHero() : SightCondition(Target::Hero, true) {}
};

} // namespace Wyrmhollow
