#pragma once
#include <OgreVector.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

namespace Wyrmhollow {

class GameObject;

// The objects of one type inside an observer's query radius by ascending
// distance, one object per distance (the first given keeps it, as in a map
// keyed by distance). Held in one array: the physics component fills it anew
// every frame for every observer, and a crowd's observer holds dozens.
class NearestObjectsByDistance
{
public:
    using value_type = std::pair<float, GameObject*>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    NearestObjectsByDistance() = default;
    NearestObjectsByDistance(std::initializer_list<value_type> entries)
    {
        for (const value_type& entry : entries)
            emplace(entry.first, entry.second);
    }

    // Inserts the object at its distance unless the distance is taken.
    std::pair<iterator, bool> emplace(float distance, GameObject* object)
    {
        auto at = std::lower_bound(entries_.begin(), entries_.end(), distance,
                                   [](const value_type& entry, float d) { return entry.first < d; });
        if (at != entries_.end() && !(distance < at->first))
            return {at, false};
        return {entries_.insert(at, value_type(distance, object)), true};
    }
    // The object at the distance, a null one inserted when none is there.
    GameObject*& operator[](float distance) { return emplace(distance, nullptr).first->second; }
    // An entry farther than every entry held: the caller gives them sorted.
    void appendFarthest(float distance, GameObject* object) { entries_.emplace_back(distance, object); }

    iterator erase(const_iterator at) { return entries_.erase(at); }
    // Empties the list; its storage stays for the next fill.
    void clear() { entries_.clear(); }

    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

private:
    std::vector<value_type> entries_;
};

// AttrNearestGameObjects: per AttrObjectType, the objects inside the
// observer's query radius by ascending distance (the first found wins a tie).
// Rebuilt by the physics component every frame after its world step; the
// pointers are valid until the next frame's object deletions.
using NearestObjectTable = std::map<int, NearestObjectsByDistance*>;

// AttrAvoidBeamHits: hit points of the forward rays by ascending distance
// from the object's position (the first found wins a tie).
using AvoidBeamTable = std::map<float, Ogre::Vector3>;

} // namespace Wyrmhollow
