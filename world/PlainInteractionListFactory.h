#pragma once
#include "core/InteractionListFactory.h"

namespace Wyrmhollow {

// Makes plain InteractionLists with new and frees them with delete.
class PlainInteractionListFactory : public InteractionListFactory
{
public:
    InteractionList* createInteractionList() override;
    void destroyInteractionList(InteractionList* list) override;
};

} // namespace Wyrmhollow
