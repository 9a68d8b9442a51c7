#pragma once
#include "ai/SightCondition.h"

namespace Wyrmhollow {

// True when a drop point is selected and the object sees it; remembers the
// result in AttrHasLOSToBeacon.
// Without a hero or drop point to look at it is false and writes nothing.
class LOStoBeacon : public SightCondition
{
public:
    LOStoBeacon() : SightCondition(Target::Beacon, false) {}
};

} // namespace Wyrmhollow
