/*
 * Holds Interaction pointers it owns. add takes ownership and marks each interaction queued, and
 * clear (also run by the destructor) deletes every one.
 */
#include "world/InteractionList.h"

#include "core/Exceptions.h"
#include "world/Interaction.h"

#include <stdexcept>

namespace Wyrmhollow {

InteractionList::~InteractionList()
{
    clear();
}

void InteractionList::add(Interaction* interaction)
{
    if (!interaction)
        throwOgreException(0, "Cannot add a null interaction", "InteractionList");
    if (interaction->queued_)
        throwOgreException(0, "The interaction '" + interaction->getAction() +
                                  "' is in a list already", "InteractionList");
    interactions_.push_back(interaction);
    // The mark is never cleared, so an interaction can join at most one list during its life.
    interaction->queued_ = true;
}

Interaction* InteractionList::get(int index) const
{
    // Out-of-range indexes, negative ones included, throw std::out_of_range rather than the Ogre
    // exception used by add.
    if (index < 0 || index >= size())
        throw std::out_of_range("InteractionList index " + std::to_string(index)
                                + " out of range");
    return interactions_[index];
}

void InteractionList::clear()
{
    // After clear, callers must not use any interaction they fetched; the list itself is empty and
    // reusable.
    for (Interaction* interaction : interactions_)
        delete interaction;
    interactions_.clear();
}

} // namespace Wyrmhollow
