#pragma once
#include <string>

namespace Wyrmhollow {

class AnimationEventListener;
class ParentNode;

// A node of an entity's blend tree. A node's effective weight is its own
// weight times the weights of all its ancestors.
class AnimBaseNode
{
public:
    AnimBaseNode(std::string name, float weight);
    virtual ~AnimBaseNode();

    AnimBaseNode(const AnimBaseNode&) = delete;
    AnimBaseNode& operator=(const AnimBaseNode&) = delete;

    // Advances the animations below this node by the given seconds.
    virtual void addTime(float seconds) = 0;
    virtual void setWeight(float weight);
    // Own weight times the parent's getWeight (own weight at the root).
    virtual float getWeight();
    // Own weight times the parent's getGlobalWeight (own weight at the root).
    virtual float getGlobalWeight();
    // Re-applies weights after an ancestor's weight changed; nothing here.
    virtual void updateWeight();
    // This node or the first node below it with that name; null when none.
    virtual AnimBaseNode* findNode(const std::string& name) = 0;
    virtual void setListener(AnimationEventListener* listener);
    // Called by the parent that takes or gives up this node.
    virtual void setParent(ParentNode* parent);

    const std::string& getName() const { return name_; }
    ParentNode* getParent() const { return parent_; }

protected:
    std::string name_;
    AnimationEventListener* listener_ = nullptr;
    ParentNode* parent_ = nullptr;
    float weight_;
};

} // namespace Wyrmhollow
