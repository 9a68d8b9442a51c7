/*
 * Queues an action on an owner object's interaction list, with the owner looked up by id at call
 * time.
 */
#include "world/OwnerInteraction.h"

#include "core/Attribute.h"
#include "core/Exceptions.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "world/Interaction.h"
#include "world/InteractionList.h"

namespace Wyrmhollow {

void queueOwnerInteraction(int ownerId, const std::string& action, GameObject* target)
{
    GameObject* owner = ObjectManager::getSingleton().findObject(ownerId);
    if (!owner)
        throwOgreException(0, "No owner object for the interaction '" + action + "'",
                           "Inventory");
    InteractionList* list = owner->getAttribute<InteractionList*>(AttrInteractionList);
    // The list receives a newly allocated Interaction; nothing here deletes it.
    list->add(new Interaction(owner, target, action));
}

} // namespace Wyrmhollow
