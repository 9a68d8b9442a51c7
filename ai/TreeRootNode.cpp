/*
 * The root of a tree takes a single child and, when that child ends, returns true without passing
 * anything further up.
 */
#include "ai/TreeRootNode.h"

#include "core/Exceptions.h"

namespace Wyrmhollow {

TreeRootNode::TreeRootNode() : StructureNode(nullptr, 0, {}, {}, {}) {}

void TreeRootNode::addChild(BaseNode* child)
{
    if (!children_.empty())
        throwOgreException(0, "Tried to add another child to TreeRootNode!", "TreeRootNode");
    StructureNode::addChild(child);
}

bool TreeRootNode::childFinished(int, int, BaseNode**, GameObject*)
{
    return true;
}

} // namespace Wyrmhollow
