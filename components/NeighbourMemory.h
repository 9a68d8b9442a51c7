#pragma once
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Wyrmhollow {

// Which neighbours each observer found at its last rebuild, so that a
// rebuild tells a newcomer from a neighbour still there in constant time.
// Every observer holds a slot, a small index kept while it is remembered;
// a neighbour is known by its slot and its id together, so a slot handed
// on to another object after its observer was forgotten is never taken
// for the object that held it before.
class NeighbourMemory
{
public:
    // The slot of the observer with this id, given when it is first asked.
    int slotOf(int id);
    // Drops the observer and what it found; its slot goes to the next one.
    void forget(int id);

    // A rebuild of the observer in the slot: neighbours are then met one
    // by one, and end() keeps the ones met as the observer's neighbours.
    void begin(int observerSlot);
    // Notes the neighbour; true when it was not among the observer's
    // neighbours at its last rebuild.
    bool meet(int slot, int id)
    {
        met_.emplace_back(slot, id);
        const Mark& mark = marks_[std::size_t(slot)];
        return !(mark.stamp == stamp_ && mark.id == id);
    }
    void end(int observerSlot);

private:
    struct Mark
    {
        std::uint32_t stamp = 0;
        int id = 0;
    };

    std::unordered_map<int, int> slots_;
    // Per slot, the (slot, id) of the neighbours found at the last rebuild.
    std::vector<std::vector<std::pair<int, int>>> neighbours_;
    std::vector<int> freeSlots_;
    // Per slot, stamped when the slot's object is a neighbour of the
    // observer being rebuilt.
    std::vector<Mark> marks_;
    std::uint32_t stamp_ = 0;
    // The neighbours met by the rebuild under way (storage kept).
    std::vector<std::pair<int, int>> met_;
};

} // namespace Wyrmhollow
