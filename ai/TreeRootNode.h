#pragma once
#include "ai/StructureNode.h"

namespace Wyrmhollow {

// The top of a tree: no parent, no conditions, exactly one child. Its child
// ending in any way finishes the tree.
class TreeRootNode : public StructureNode
{
public:
    TreeRootNode();

    // Throws Ogre's exception (number 0) "Tried to add another child to
    // TreeRootNode!" for a second child.
    void addChild(BaseNode* child) override;
    // Always true: the tree has finished; *current is left as it is.
    bool childFinished(int status, int childIndex, BaseNode** current, GameObject* object) override;
};

} // namespace Wyrmhollow
