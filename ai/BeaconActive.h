#pragma once
#include "ai/Condition.h"

namespace Wyrmhollow {

// True when a drop point is selected.
class BeaconActive : public Condition
{
public:
    bool check(GameObject* object) override;
};

} // namespace Wyrmhollow
