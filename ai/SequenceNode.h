#pragma once
#include "ai/StructureNode.h"

namespace Wyrmhollow {

// Runs its children in order until one ends with Fail or Error.
class SequenceNode : public StructureNode
{
public:
    using StructureNode::StructureNode;

    bool childFinished(int status, int childIndex, BaseNode** current, GameObject* object) override;
};

} // namespace Wyrmhollow
