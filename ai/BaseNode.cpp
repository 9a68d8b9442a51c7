/*
 * Holds a tree node's inherited and own condition lists and owns only the conditions given through
 * the add methods. It tests them in error, fail, success order to decide how the node ends; lists
 * passed to the constructor are borrowed from the ancestors.
 */
#include "ai/BaseNode.h"

#include "ai/Condition.h"

#include <utility>

namespace Wyrmhollow {

BaseNode::BaseNode(BaseNode* parent, int index, ConditionList fail, ConditionList error,
                   ConditionList success)
    : parent_(parent), index_(index), errorConditions_(std::move(error)),
      failConditions_(std::move(fail)), successConditions_(std::move(success))
{
}

BaseNode::~BaseNode()
{
    // Conditions copied in through the constructor are left alone, because they belong to the
    // ancestor that added them.
    for (Condition* condition : ownConditions_)
        delete condition;
}

void BaseNode::getRoot(BaseNode** out)
{
    // Recurses up the parent chain; the root is the first node whose parent is null.
    if (parent_)
        parent_->getRoot(out);
    else
        *out = this;
}

void BaseNode::addSuccessCondition(Condition* condition)
{
    successConditions_.push_back(condition);
    // Each add puts the condition in the tested list and the owned list, so it is both checked and
    // deleted later.
    ownConditions_.push_back(condition);
}

void BaseNode::addFailCondition(Condition* condition)
{
    failConditions_.push_back(condition);
    ownConditions_.push_back(condition);
}

void BaseNode::addErrorCondition(Condition* condition)
{
    errorConditions_.push_back(condition);
    ownConditions_.push_back(condition);
}

bool BaseNode::checkConditions(int* status, GameObject* object)
{
    // Error wins over fail, and fail over success, when several hold at once. Example: no error
    // conditions, a fail and a success condition both true gives status Fail.
    const std::pair<const ConditionList*, NodeStatus> lists[] = {
        {&errorConditions_, Error}, {&failConditions_, Fail}, {&successConditions_, Success}};
    for (const auto& list : lists)
        for (Condition* condition : *list.first)
            if (condition->check(object))
            {
                *status = list.second;
                return true;
            }
    return false;
}

} // namespace Wyrmhollow
