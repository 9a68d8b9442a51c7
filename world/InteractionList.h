#pragma once
#include <vector>

namespace Wyrmhollow {

class Interaction;

// An object's queue of interactions, in the order of appending. The list
// owns its interactions: clearing or destroying it deletes them.
class InteractionList
{
public:
    InteractionList() = default;
    ~InteractionList();

    InteractionList(const InteractionList&) = delete;
    InteractionList& operator=(const InteractionList&) = delete;

    // Appends and takes ownership; null, or an interaction that a list owns
    // already, throws Ogre's exception (number 0).
    void add(Interaction* interaction);
    // The scripts' second name for add (an append, not an indexed read).
    void at(Interaction* interaction) { add(interaction); }
    int size() const { return static_cast<int>(interactions_.size()); }
    // The interaction at an index; throws std::out_of_range outside the list.
    Interaction* get(int index) const;
    void clear();

private:
    std::vector<Interaction*> interactions_;
};

} // namespace Wyrmhollow
