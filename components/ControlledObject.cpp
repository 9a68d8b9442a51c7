/*
 * Keeps the controlled object as an id rather than a pointer; get looks it up in the ObjectManager
 * on each call, so a forgotten or deleted object yields null.
 */
#include "components/ControlledObject.h"

#include "core/GameObject.h"
#include "core/ObjectManager.h"

namespace Wyrmhollow {

void ControlledObject::set(int id)
{
    id_ = ObjectManager::getSingleton().getObject(id) ? id : NoObject;
}

void ControlledObject::forget(const GameObject* object)
{
    if (object->getID() == id_)
        id_ = NoObject;
}

GameObject* ControlledObject::get() const
{
    if (id_ == NoObject || !ObjectManager::getSingletonPtr())
        return nullptr;
    return ObjectManager::getSingleton().findObject(id_);
}

} // namespace Wyrmhollow
