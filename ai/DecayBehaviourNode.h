#pragma once
#include "ai/BehaviourNode.h"

namespace Wyrmhollow {

// Sinks the object by 0.0003 units on every frame it runs.
class DecayBehaviourNode : public BehaviourNode
{
public:
    using BehaviourNode::BehaviourNode;

    void update(GameObject* object) override;
};

} // namespace Wyrmhollow
