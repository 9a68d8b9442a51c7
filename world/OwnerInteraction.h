#pragma once
#include <string>

namespace Wyrmhollow {

class GameObject;

// Appends Interaction (owner, target, action) to the owner's InteractionList
// (AttrInteractionList). An owner id that names no object throws Ogre's
// exception (number 0); an owner without the list throws the missing-attribute
// error of GameObject.
void queueOwnerInteraction(int ownerId, const std::string& action, GameObject* target);

} // namespace Wyrmhollow
