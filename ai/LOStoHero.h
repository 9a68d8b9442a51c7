#pragma once
#include "ai/SightCondition.h"

namespace Wyrmhollow {

// True when the object sees the hero; remembers the result in AttrHasLOSToHero.
// Without a hero or drop point to look at it is false and writes nothing.
class LOStoHero : public SightCondition
{
public:
    LOStoHero() : SightCondition(Target::Hero, false) {}
};

} // namespace Wyrmhollow
