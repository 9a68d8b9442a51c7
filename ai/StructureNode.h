#pragma once
#include "ai/BaseNode.h"

namespace Wyrmhollow {

// An inner node: owns its children, runs the first one when started and
// decides in childFinished what follows a child's end.
class StructureNode : public BaseNode
{
public:
    using BaseNode::BaseNode;
    ~StructureNode() override;

    // Ends with the status of a true condition (reported to the parent);
    // otherwise enters the first child.
    bool execute(BaseNode** current, GameObject* object, bool entering) override;
    virtual void addChild(BaseNode* child);
    // A child has ended with the status; the result travels up as the result
    // of execute.
    virtual bool childFinished(int status, int childIndex, BaseNode** current, GameObject* object) = 0;

    const std::vector<BaseNode*>& getChildren() const { return children_; }

protected:
    // Enters the next child when the status is the one that moves on and a
    // child follows; otherwise reports the status to the parent.
    bool continueOrReport(int status, int movesOn, int childIndex, BaseNode** current, GameObject* object);
    bool reportToParent(int status, BaseNode** current, GameObject* object);

    std::vector<BaseNode*> children_;
};

} // namespace Wyrmhollow
