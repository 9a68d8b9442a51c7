#pragma once
#include "ai/BehaviourNode.h"

namespace Wyrmhollow {

// Attacks the hero by distance d: d < 2 requests "AttackTargetTree",
// 2 <= d < 4 requests "LeapAttackTree", both with AttrAttackTarget := the
// hero; farther away (or without a hero) nothing happens.
class ButcherAttackNode : public BehaviourNode
{
public:
    using BehaviourNode::BehaviourNode;

    void update(GameObject* object) override;
};

} // namespace Wyrmhollow
