#pragma once
#include "ai/BehaviourNode.h"

namespace Wyrmhollow {

// Once the object is close to its target (AttrCloseToTarget), attacks the
// hero: AttrAttackTarget := the hero and a request for "AttackTargetTree".
// Without a hero nothing is requested.
class AttackPlayerBehaviourNode : public BehaviourNode
{
public:
    using BehaviourNode::BehaviourNode;

    void update(GameObject* object) override;
};

} // namespace Wyrmhollow
