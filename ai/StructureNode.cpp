/*
 * Runs inner nodes: execute checks the conditions, then enters the first child. A child that ends
 * calls childFinished on its parent, whose subclass answers through continueOrReport, and the
 * status climbs through reportToParent until a node without a parent returns true.
 */
#include "ai/StructureNode.h"

#include <cstddef>

namespace Wyrmhollow {

StructureNode::~StructureNode()
{
    for (BaseNode* child : children_)
        delete child;
}

bool StructureNode::execute(BaseNode** current, GameObject* object, bool)
{
    int status = Success;
    if (checkConditions(&status, object))
        return reportToParent(status, current, object);
    if (children_.empty()) // only a node built by hand: it has nothing to run
        return reportToParent(Success, current, object);
    return children_.front()->execute(current, object, true);
}

void StructureNode::addChild(BaseNode* child)
{
    children_.push_back(child);
}

bool StructureNode::reportToParent(int status, BaseNode** current, GameObject* object)
{
    // A node without a parent ends the run: true goes back as the result.
    if (!parent_)
        return true;
    // Every parent must be a StructureNode for this cast; index_ tells it which child ended.
    return static_cast<StructureNode*>(parent_)->childFinished(status, index_, current, object);
}

bool StructureNode::continueOrReport(int status, int movesOn, int childIndex, BaseNode** current,
                                     GameObject* object)
{
    const std::size_t next = static_cast<size_t>(childIndex) + 1;
    // In a sequence of three, child 0 ending with Success enters child 1; child 2 ending with
    // Success has no next child, so Success goes up.
    if (status == movesOn && next < children_.size())
        return children_[next]->execute(current, object, true);
    return reportToParent(status, current, object);
}

} // namespace Wyrmhollow
