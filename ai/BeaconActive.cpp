/*
 * A condition that holds while a drop point is selected; the object is ignored.
 */
#include "ai/BeaconActive.h"

#include "ai/ConditionTargets.h"
#include "core/GameObject.h"

namespace Wyrmhollow {

bool BeaconActive::check(GameObject*)
{
    return ConditionTargets::beacon() != nullptr;
}

} // namespace Wyrmhollow
