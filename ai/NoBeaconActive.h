#pragma once
#include "ai/Condition.h"

namespace Wyrmhollow {

// True when no drop point is selected.
class NoBeaconActive : public Condition
{
public:
    bool check(GameObject* object) override;
};

} // namespace Wyrmhollow
