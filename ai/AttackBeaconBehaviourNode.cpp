/*
 * Makes an object that has reached its target attack the selected drop point, by setting its
 * attack target and requesting the attack tree.
 */
#include "ai/AttackBeaconBehaviourNode.h"

#include "ai/ConditionTargets.h"
#include "core/GameObject.h"

#include <string>

namespace Wyrmhollow {

void AttackBeaconBehaviourNode::update(GameObject* object)
{
    // A missing attribute counts as not close.
    if (!object->attributeExists(AttrCloseToTarget) || !object->getAttribute<bool>(AttrCloseToTarget))
        return;
    object->setAttribute(AttrAttackTarget, ConditionTargets::beacon(), false);
    object->setAttribute(AttrNewBehaviourTree, std::string("AttackTargetTree"), true);
}

} // namespace Wyrmhollow
