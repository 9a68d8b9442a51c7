#pragma once
#include "ai/BehaviourNode.h"

namespace Wyrmhollow {

// Once the object is close to its target (AttrCloseToTarget), attacks the
// selected drop point: AttrAttackTarget := the drop point (null when none is
// selected) and a request for "AttackTargetTree".
class AttackBeaconBehaviourNode : public BehaviourNode
{
public:
    using BehaviourNode::BehaviourNode;

    void update(GameObject* object) override;
};

} // namespace Wyrmhollow
