/*
 * Passes every check, whatever object is given, including null.
 */
#include "ai/Immediate.h"

#include "ai/ConditionTargets.h"
#include "core/GameObject.h"

namespace Wyrmhollow {

bool Immediate::check(GameObject*)
{
    return true;
}

} // namespace Wyrmhollow
