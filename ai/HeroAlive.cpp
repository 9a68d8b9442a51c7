/*
 * Passes on the answer of ConditionTargets::heroAlive; the checked object is ignored.
 */
#include "ai/HeroAlive.h"

#include "ai/ConditionTargets.h"
#include "core/GameObject.h"

namespace Wyrmhollow {

bool HeroAlive::check(GameObject*)
{
    return ConditionTargets::heroAlive();
}

} // namespace Wyrmhollow
