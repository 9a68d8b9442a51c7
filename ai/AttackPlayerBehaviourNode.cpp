/*
 * Makes an object that has reached its target attack the hero, by setting its attack target and
 * requesting "AttackTargetTree".
 */
#include "ai/AttackPlayerBehaviourNode.h"

#include "ai/ConditionTargets.h"
#include "core/GameObject.h"

#include <string>

namespace Wyrmhollow {

void AttackPlayerBehaviourNode::update(GameObject* object)
{
    if (!object->attributeExists(AttrCloseToTarget) || !object->getAttribute<bool>(AttrCloseToTarget))
        return;
    GameObject* hero = ConditionTargets::hero();
    // With no hero, neither attribute is written and the object's attributes stay as they were.
    if (!hero)
        return;
    object->setAttribute(AttrAttackTarget, hero, false);
    object->setAttribute(AttrNewBehaviourTree, std::string("AttackTargetTree"), true);
}

} // namespace Wyrmhollow
