#include "animation/BlendNode.h"

#include "core/Exceptions.h"

#include <utility>

namespace Wyrmhollow {

BlendNode::BlendNode(std::string name, float weight)
    : ParentNode(std::move(name), weight)
{
}

BlendNode::~BlendNode()
{
    // Emptied here, so the ParentNode part has nothing left to detach.
    destroyAllChildren();
}

void BlendNode::addTime(float seconds)
{
    // A child's end is only reported to the listener, which queues it, so
    // the list does not change while it is walked.
    for (AnimBaseNode* child : children_)
        child->addTime(seconds);
}

void BlendNode::addChild(AnimBaseNode* child)
{
    if (child->getParent())
        throwOgreException(0, "Node already has a parent!", "ParentNode");
    children_.push_back(child);
    child->setParent(this);
}

} // namespace Wyrmhollow
