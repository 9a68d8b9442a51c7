#pragma once
#include <string>
#include <vector>

namespace Wyrmhollow {

class BaseNode;
class GameObject;
class TreeRootNode;

// One tree on an object's stack: the node the next frame's call goes to
// (the tree's root when pushed) and whether trees may be pushed on top.
struct TreeStackEntry
{
    std::string name;
    BaseNode* current;
    bool overridable;
};

// An object's behaviour trees: the bottom entry is its default tree, the top
// one runs each frame. Reached through AttrBehaviourTreeStack.
class BehaviourTreeStack
{
public:
    // The first push is always accepted and becomes the default tree; later
    // ones only on top of an overridable tree and only when no entry has the
    // name yet. A refused push leaves no trace.
    void push(const std::string& name, TreeRootNode* root, bool overridable);

    // Runs the top tree for the object. A finished tree is popped (the bottom
    // one stays) and the tree below restarts from its root in the same call.
    // Throws Ogre's exception (number 0) "Default behaviour not set!" before
    // the first push, and "Topmost behaviour tree cannot find fallback!" when
    // the bottom tree, restarted in this call, finishes again.
    void update(GameObject* object);

    const std::vector<TreeStackEntry>& getEntries() const { return entries_; }
    bool hasDefault() const { return !noDefaultYet_; }

private:
    std::vector<TreeStackEntry> entries_;
    bool noDefaultYet_ = true;
};

} // namespace Wyrmhollow
