#pragma once
#include "ai/Condition.h"

namespace Wyrmhollow {

// Always true.
class Immediate : public Condition
{
public:
    bool check(GameObject* object) override;
};

} // namespace Wyrmhollow
