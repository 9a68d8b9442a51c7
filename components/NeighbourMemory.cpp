/*
 * Gives each observer id a reusable slot and remembers, per slot, the (slot, id) pairs it met at
 * its last rebuild. A rebuild runs begin, then meet for each neighbour, then end. begin stamps the
 * remembered pairs into marks_, meet compares against that stamp, and end swaps the met list in as
 * the new memory.
 */
#include "components/NeighbourMemory.h"

namespace Wyrmhollow {

int NeighbourMemory::slotOf(int id)
{
    const auto known = slots_.find(id);
    if (known != slots_.end())
        return known->second;
    int slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = int(neighbours_.size());
        neighbours_.emplace_back();
        marks_.emplace_back();
    }
    slots_.emplace(id, slot);
    return slot;
}

void NeighbourMemory::forget(int id)
{
    const auto known = slots_.find(id);
    if (known == slots_.end())
        return;
    neighbours_[std::size_t(known->second)].clear();
    freeSlots_.push_back(known->second);
    slots_.erase(known);
}

void NeighbourMemory::begin(int observerSlot)
{
    // A fresh stamp makes every older mark stale without clearing marks_.
    if (++stamp_ == 0) {
        // The stamps went round: no mark may look current.
        for (Mark& mark : marks_)
            mark = Mark();
        stamp_ = 1;
    }
    for (const auto& neighbour : neighbours_[std::size_t(observerSlot)])
        marks_[std::size_t(neighbour.first)] = {stamp_, neighbour.second};
    met_.clear();
}

void NeighbourMemory::end(int observerSlot)
{
    neighbours_[std::size_t(observerSlot)].swap(met_);
    met_.clear();
}

} // namespace Wyrmhollow
