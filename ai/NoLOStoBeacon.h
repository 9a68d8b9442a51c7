#pragma once
#include "ai/SightCondition.h"

namespace Wyrmhollow {

// True when a drop point is selected and the object does not see it. When
// sight has just been lost asks for a new path (AttrRecalculatePath).
// Without a hero or drop point to look at it is false and writes nothing.
class NoLOStoBeacon : public SightCondition
{
public:
    NoLOStoBeacon() : SightCondition(Target::Beacon, true) {}
};

} // namespace Wyrmhollow
