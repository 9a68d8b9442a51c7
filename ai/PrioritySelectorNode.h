#pragma once
#include "ai/StructureNode.h"

namespace Wyrmhollow {

// Tries its children in order until one ends with Success or Error.
class PrioritySelectorNode : public StructureNode
{
public:
    using StructureNode::StructureNode;

    bool childFinished(int status, int childIndex, BaseNode** current, GameObject* object) override;
};

} // namespace Wyrmhollow
