#pragma once
#include "ai/Condition.h"

namespace Wyrmhollow {

// True when the hero exists and has more than 0 hit points.
class HeroAlive : public Condition
{
public:
    bool check(GameObject* object) override;
};

} // namespace Wyrmhollow
