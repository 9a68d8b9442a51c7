#pragma once
#include "animation/ParentNode.h"

namespace Wyrmhollow {

// The parent node that forwards time to its children; the root of every
// entity's blend tree is one. Destroying it deletes the children it holds.
class BlendNode : public ParentNode
{
public:
    BlendNode(std::string name, float weight);
    ~BlendNode() override;

    // addTime of every child in order.
    void addTime(float seconds) override;
    // Appends the child and becomes its parent (an animation node then
    // re-applies its own weight); throws "Node already has a parent!"
    // (source "ParentNode") when the child has a parent already.
    virtual void addChild(AnimBaseNode* child);
};

} // namespace Wyrmhollow
