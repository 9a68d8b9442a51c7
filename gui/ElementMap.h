#pragma once
#include <cstddef>
#include <map>
#include <string>

namespace Wyrmhollow {

// The named elements of a GUI canvas, owned, in ascending byte order of
// their names (the order they are drawn in).
template <typename Element>
class ElementMap
{
public:
    using Map = std::map<std::string, Element*>;

    ElementMap() = default;
    ~ElementMap()
    {
        for (auto& entry : elements_)
            delete entry.second;
    }
    ElementMap(const ElementMap&) = delete;
    ElementMap& operator=(const ElementMap&) = delete;

    // The element under the name, or null.
    Element* find(const std::string& name) const
    {
        auto it = elements_.find(name);
        return it == elements_.end() ? nullptr : it->second;
    }
    // A new element under a free name; null when the name is in use.
    Element* add(const std::string& name)
    {
        auto inserted = elements_.emplace(name, nullptr);
        if (!inserted.second)
            return nullptr;
        inserted.first->second = new Element();
        return inserted.first->second;
    }
    void remove(const std::string& name)
    {
        auto it = elements_.find(name);
        if (it == elements_.end())
            return;
        delete it->second;
        elements_.erase(it);
    }
    void hideAll()
    {
        for (auto& entry : elements_)
            entry.second->visible_ = false;
    }
    std::size_t size() const { return elements_.size(); }
    typename Map::const_iterator begin() const { return elements_.begin(); }
    typename Map::const_iterator end() const { return elements_.end(); }

private:
    Map elements_;
};

} // namespace Wyrmhollow
