/*
 * True when the hero is alive, a beacon exists and the object is strictly farther from the beacon
 * than from the hero; a tie gives false.
 */
#include "ai/HeroCloserThanBeacon.h"

#include "ai/ConditionTargets.h"
#include "core/GameObject.h"

namespace Wyrmhollow {

bool HeroCloserThanBeacon::check(GameObject* object)
{
    if (!ConditionTargets::heroAlive())
        return false;
    GameObject* beacon = ConditionTargets::beacon();
    return beacon && ConditionTargets::distanceBetween(object, beacon) >
                         ConditionTargets::distanceBetween(object, ConditionTargets::hero());
}

} // namespace Wyrmhollow
