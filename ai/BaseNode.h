#pragma once
#include <vector>

namespace Wyrmhollow {

class Condition;
class GameObject;

// How a node ended: by a condition of its success, fail or error list.
enum NodeStatus : int
{
    Success = 0,
    Fail = 1,
    Error = 2
};

using ConditionList = std::vector<Condition*>;

// A node of a behaviour tree. One tree serves every object that runs it: the
// nodes keep no per-object state (the running leaf is kept in the object's
// tree stack entry). A node's three lists hold the conditions of all its
// ancestors, outermost first, then its own; it owns only its own.
class BaseNode
{
public:
    BaseNode(BaseNode* parent, int index, ConditionList fail, ConditionList error,
             ConditionList success);
    virtual ~BaseNode();

    BaseNode(const BaseNode&) = delete;
    BaseNode& operator=(const BaseNode&) = delete;

    // Runs the node for the object. True when the whole tree has finished;
    // while the tree runs, the running leaf is left in *current. entering is
    // true when a parent starts the node.
    virtual bool execute(BaseNode** current, GameObject* object, bool entering) = 0;
    // Writes the root of the node's tree into *out.
    virtual void getRoot(BaseNode** out);

    // Appends to the named list; the node owns the condition from then on.
    void addSuccessCondition(Condition* condition);
    void addFailCondition(Condition* condition);
    void addErrorCondition(Condition* condition);

    ConditionList getErrorConditions() const { return errorConditions_; }
    ConditionList getFailConditions() const { return failConditions_; }
    ConditionList getSuccessConditions() const { return successConditions_; }

    // The error list first, then fail, then success; the first true condition
    // sets *status and gives true. Later conditions are not tested.
    bool checkConditions(int* status, GameObject* object);

    BaseNode* getParent() const { return parent_; }
    int getIndex() const { return index_; }

protected:
    BaseNode* parent_;
    int index_;
    ConditionList errorConditions_;
    ConditionList failConditions_;
    ConditionList successConditions_;
    ConditionList ownConditions_;
};

} // namespace Wyrmhollow
