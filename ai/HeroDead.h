#pragma once
#include "ai/Condition.h"

namespace Wyrmhollow {

// True when the hero exists and has fewer than 1 hit point; false
// when there is no hero to look at.
class HeroDead : public Condition
{
public:
    bool check(GameObject* object) override;
};

} // namespace Wyrmhollow
