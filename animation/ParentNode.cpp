/*
 * Holds children as raw pointers in order and keeps each child's parent link in step with the
 * list. A weight change flows down through updateWeight, so every child re-applies its weight
 * against this node. findNode searches depth-first and tests this node first. hasChild and
 * getChild look only at direct children.
 */
#include "animation/ParentNode.h"

#include "core/Exceptions.h"

#include <algorithm>
#include <utility>

namespace Wyrmhollow {

ParentNode::ParentNode(std::string name, float weight)
    : AnimBaseNode(std::move(name), weight)
{
}

ParentNode::~ParentNode()
{
    // The children are not deleted. Their parent pointer is cleared so that they do not point at
    // freed memory.
    for (AnimBaseNode* child : children_)
        child->setParent(nullptr);
}

void ParentNode::setWeight(float weight)
{
    weight_ = weight;
    updateWeight();
}

void ParentNode::updateWeight()
{
    for (AnimBaseNode* child : children_)
        child->updateWeight();
}

AnimBaseNode* ParentNode::findNode(const std::string& name)
{
    // With duplicate names, this node wins first, then the first match in child order.
    if (name == name_)
        return this;
    for (AnimBaseNode* child : children_) {
        if (AnimBaseNode* found = child->findNode(name))
            return found;
    }
    return nullptr;
}

void ParentNode::removeChild(AnimBaseNode* child)
{
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end())
        throwOgreException(0, "Tried to erase child that doesn't exist", "ParentNode");
    children_.erase(it);
    child->setParent(nullptr);
}

void ParentNode::destroyChild(AnimBaseNode* child)
{
    removeChild(child);
    delete child;
}

void ParentNode::removeAllChildren()
{
    std::vector<AnimBaseNode*> children;
    // The list is emptied up front, so this node holds no children while the loop clears their
    // links.
    children.swap(children_);
    for (AnimBaseNode* child : children) {
        child->setParent(nullptr);
        if (auto* parent = dynamic_cast<ParentNode*>(child))
            parent->removeAllChildren();
    }
}

void ParentNode::destroyAllChildren()
{
    std::vector<AnimBaseNode*> children;
    children.swap(children_);
    for (AnimBaseNode* child : children) {
        // Grandchildren are destroyed before their parent is deleted. No parent links are cleared,
        // since every one of these nodes is freed.
        if (auto* parent = dynamic_cast<ParentNode*>(child))
            parent->destroyAllChildren();
        delete child;
    }
}

bool ParentNode::hasChild(const std::string& name) const
{
    return std::any_of(children_.begin(), children_.end(),
                       [&](const AnimBaseNode* child) { return child->getName() == name; });
}

AnimBaseNode* ParentNode::getChild(const std::string& name) const
{
    for (AnimBaseNode* child : children_) {
        if (child->getName() == name)
            return child;
    }
    // With duplicate names, the first match is returned.
    throwOgreException(0, "Node doesn't have a child named " + name, "ParentNode");
}

} // namespace Wyrmhollow
