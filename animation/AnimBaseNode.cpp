/*
 * Stores a blend-tree node's name, own weight, listener and parent link; both weight getters
 * multiply the own weight up the parent chain, each one recursing through the parent's possibly
 * overridden version of itself.
 */
#include "animation/AnimBaseNode.h"

#include "animation/ParentNode.h"

#include <utility>

namespace Wyrmhollow {

AnimBaseNode::AnimBaseNode(std::string name, float weight)
    : name_(std::move(name)), weight_(weight)
{
}

AnimBaseNode::~AnimBaseNode() = default;

void AnimBaseNode::setWeight(float weight)
{
    weight_ = weight;
}

float AnimBaseNode::getWeight()
{
    return parent_ ? weight_ * parent_->getWeight() : weight_;
}

float AnimBaseNode::getGlobalWeight()
{
    return parent_ ? weight_ * parent_->getGlobalWeight() : weight_;
}

void AnimBaseNode::updateWeight()
{
}

void AnimBaseNode::setListener(AnimationEventListener* listener)
{
    listener_ = listener;
}

void AnimBaseNode::setParent(ParentNode* parent)
{
    parent_ = parent;
}

} // namespace Wyrmhollow
