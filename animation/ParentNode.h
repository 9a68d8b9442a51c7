#pragma once
#include "animation/AnimBaseNode.h"

#include <string>
#include <vector>

namespace Wyrmhollow {

// An inner node of the blend tree: ordered children and a weight that scales
// theirs. Failures are Ogre exceptions (number 0) with the source "ParentNode".
// Destroying a ParentNode detaches (does not delete) the children it still holds.
class ParentNode : public AnimBaseNode
{
public:
    ParentNode(std::string name, float weight);
    ~ParentNode() override;

    // Own weight, then every child re-applies its weight.
    void setWeight(float weight) override;
    void updateWeight() override;
    AnimBaseNode* findNode(const std::string& name) override;

    // Takes the child out of the list and clears its parent; throws
    // "Tried to erase child that doesn't exist" when it is not a child.
    virtual void removeChild(AnimBaseNode* child);
    // removeChild, then deletes the child.
    virtual void destroyChild(AnimBaseNode* child);
    // Detaches every child (and their children, recursively); deletes nothing.
    virtual void removeAllChildren();
    // Deletes every child (and their children, recursively).
    virtual void destroyAllChildren();
    // Whether a direct child has that name.
    virtual bool hasChild(const std::string& name) const;
    // The direct child of that name; throws "Node doesn't have a child named <name>".
    virtual AnimBaseNode* getChild(const std::string& name) const;

    const std::vector<AnimBaseNode*>& getChildren() const { return children_; }

protected:
    std::vector<AnimBaseNode*> children_;
};

} // namespace Wyrmhollow
