/*
 * Passes whenever ConditionTargets reports no beacon; the checked object plays no part.
 */
#include "ai/NoBeaconActive.h"

#include "ai/ConditionTargets.h"
#include "core/GameObject.h"

namespace Wyrmhollow {

bool NoBeaconActive::check(GameObject*)
{
    return ConditionTargets::beacon() == nullptr;
}

} // namespace Wyrmhollow
