/*
 * Creates InteractionLists with new and frees them with delete, so destroyInteractionList takes
 * only pointers from createInteractionList.
 */
#include "world/PlainInteractionListFactory.h"

#include "world/InteractionList.h"

namespace Wyrmhollow {

InteractionList* PlainInteractionListFactory::createInteractionList()
{
    return new InteractionList();
}

void PlainInteractionListFactory::destroyInteractionList(InteractionList* list)
{
    delete list;
}

} // namespace Wyrmhollow
