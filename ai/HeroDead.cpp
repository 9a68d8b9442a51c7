/*
 * True only for an existing hero below 1 hit point, so a missing hero counts as neither dead here
 * nor alive for HeroAlive.
 */
#include "ai/HeroDead.h"

#include "ai/ConditionTargets.h"
#include "core/GameObject.h"

namespace Wyrmhollow {

bool HeroDead::check(GameObject*)
{
    GameObject* hero = ConditionTargets::hero();
    return hero && hero->getAttribute<int>(AttrHitPoints) < 1;
}

} // namespace Wyrmhollow
