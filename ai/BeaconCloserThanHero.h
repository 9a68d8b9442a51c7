#pragma once
#include "ai/Condition.h"

namespace Wyrmhollow {

// True when the hero is alive, a drop point is selected and the object is
// strictly nearer to the drop point than to the hero.
class BeaconCloserThanHero : public Condition
{
public:
    bool check(GameObject* object) override;
};

} // namespace Wyrmhollow
