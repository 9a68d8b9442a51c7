#pragma once
#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace Wyrmhollow {

class GameObject;

// The objects registered with a component: a set ordered as a std::set of
// the pointers would be, held in one sorted array. Every component walks its
// objects each frame, and a crowd's hundreds of objects are walked far more
// cheaply in an array than node by node. Registrations are rare and change
// nothing while the component walks the array (they wait until its update
// ends), so inserting into the middle of it costs little.
class RegisteredObjects
{
public:
    using const_iterator = std::vector<GameObject*>::const_iterator;
    using iterator = const_iterator;

    const_iterator begin() const { return objects_.begin(); }
    const_iterator end() const { return objects_.end(); }
    std::size_t size() const { return objects_.size(); }
    bool empty() const { return objects_.empty(); }
    // The object's place in the walk, or end().
    const_iterator find(GameObject* object) const
    {
        const auto at = lowerBound(object);
        return at != objects_.end() && *at == object ? at : objects_.end();
    }
    std::size_t count(GameObject* object) const { return find(object) != end() ? 1 : 0; }

    // True when the object was not held yet.
    bool insert(GameObject* object)
    {
        const auto at = lowerBound(object);
        if (at != objects_.end() && *at == object)
            return false;
        objects_.insert(at, object);
        return true;
    }
    // The number of objects taken out (0 or 1).
    std::size_t erase(GameObject* object)
    {
        const auto at = lowerBound(object);
        if (at == objects_.end() || *at != object)
            return 0;
        objects_.erase(at);
        return 1;
    }

private:
    const_iterator lowerBound(GameObject* object) const
    {
        return std::lower_bound(objects_.begin(), objects_.end(), object, std::less<GameObject*>());
    }

    std::vector<GameObject*> objects_;
};

} // namespace Wyrmhollow
