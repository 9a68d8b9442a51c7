#pragma once

namespace Wyrmhollow {

class GameObject;

// A test that ends a behaviour tree node. One condition object is shared by
// every object that runs its tree, so what belongs to one object is kept in
// tables keyed by the object's id.
class Condition
{
public:
    virtual ~Condition() = default;

    // True when the condition holds for the object running the tree.
    virtual bool check(GameObject* object) = 0;
};

} // namespace Wyrmhollow
