/*
 * Chooses an attack tree for the object from its distance to the hero, then requests that tree and
 * sets the hero as target through the object's attributes.
 */
#include "ai/ButcherAttackNode.h"

#include "ai/ConditionTargets.h"
#include "core/GameObject.h"

#include <string>

namespace Wyrmhollow {

void ButcherAttackNode::update(GameObject* object)
{
    GameObject* hero = ConditionTargets::hero();
    if (!hero)
        return;
    const float distance = ConditionTargets::distanceBetween(hero, object);
    // Example: at distance 3 the first test fails and the second picks LeapAttackTree. At exactly
    // 4 neither test holds, so nothing is set.
    const char* tree = distance < 2.0f ? "AttackTargetTree" : distance < 4.0f ? "LeapAttackTree" : nullptr;
    if (!tree)
        return;
    object->setAttribute(AttrAttackTarget, hero, false);
    object->setAttribute(AttrNewBehaviourTree, std::string(tree), true);
}

} // namespace Wyrmhollow
