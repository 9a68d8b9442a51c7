#pragma once

namespace Wyrmhollow {

class InteractionList;

// Makes and frees the interaction queue every game object holds under
// AttrInteractionList. The world layer implements it; the game's wiring
// hands it to ObjectManager.
class InteractionListFactory
{
public:
    virtual ~InteractionListFactory() = default;

    // A new, empty list owned by the caller.
    virtual InteractionList* createInteractionList() = 0;
    // Frees a list made by createInteractionList (null does nothing).
    virtual void destroyInteractionList(InteractionList* list) = 0;
};

} // namespace Wyrmhollow
