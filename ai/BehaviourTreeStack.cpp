/*
 * Keeps an object's stack of behaviour trees. push adds a named tree on top when the current top
 * allows it. update runs the top tree's current node, pops a finished tree and restarts the tree
 * below it from its root.
 */
#include "ai/BehaviourTreeStack.h"

#include "ai/TreeRootNode.h"
#include "core/Exceptions.h"

namespace Wyrmhollow {

void BehaviourTreeStack::push(const std::string& name, TreeRootNode* root, bool overridable)
{
    // Once noDefaultYet_ is false, entries_ holds at least one entry, so back() is valid; before
    // that the first push skips this test.
    if (!noDefaultYet_ && !entries_.back().overridable)
        return;
    for (const TreeStackEntry& entry : entries_)
        if (entry.name == name)
            return;
    entries_.push_back({name, root, overridable});
    noDefaultYet_ = false;
}

void BehaviourTreeStack::update(GameObject* object)
{
    if (noDefaultYet_)
        throwOgreException(0, "Default behaviour not set!", "BehaviourTreeStack");
    bool fallback = false;
    for (;;)
    {
        TreeStackEntry& top = entries_.back();
        // The node pointer is passed by address so execute can move top.current to another node. A
        // false result ends this frame's work with the tree still on the stack.
        if (!top.current->execute(&top.current, object, false))
            return;
        if (fallback)
            throwOgreException(0, "Topmost behaviour tree cannot find fallback!", "BehaviourTreeStack");
        if (entries_.size() > 1)
            entries_.pop_back();
        TreeStackEntry& restarted = entries_.back();
        restarted.current->getRoot(&restarted.current);
        // Set only after the bottom tree has just been restarted, so a second finish within the
        // same call throws instead of looping forever.
        fallback = entries_.size() == 1;
    }
}

} // namespace Wyrmhollow
