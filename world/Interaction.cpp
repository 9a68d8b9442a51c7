/*
 * Interactions keep both object ids and resolve them through ObjectManager on every read, so
 * getSource and getTarget return whatever the manager currently holds under those ids.
 */
#include "world/Interaction.h"

#include "core/Exceptions.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"

namespace Wyrmhollow {

namespace {

int idOf(GameObject* object, const char* side, const std::string& action)
{
    if (!object)
        throwOgreException(0, "Interaction '" + action + "' needs a " + side + " object",
                           "Interaction");
    return object->getID();
}

} // namespace

Interaction::Interaction(GameObject* source, GameObject* target, const std::string& action)
    : action_(action)
    , target_(target)
    , source_(source)
    , targetId_(idOf(target, "target", action))
    , sourceId_(idOf(source, "source", action))
{
}

GameObject* Interaction::getSource() const
{
    return ObjectManager::getSingleton().getObject(sourceId_);
}

GameObject* Interaction::getTarget() const
{
    return ObjectManager::getSingleton().getObject(targetId_);
}

} // namespace Wyrmhollow
