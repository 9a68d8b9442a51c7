/*
 * Stores each attribute as a boost::any: in a fixed slot array for numbers below SlotCount, and in
 * a map keyed by number for the rest. The script-facing getters and setters cast their int
 * argument to Attribute and forward to the templated accessors. A missing attribute is reported
 * through an Ogre exception, and a wrong type through std::runtime_error. The destructor only logs
 * when the object manager did not destroy the object, and drops the object's change records from
 * the notification service.
 */
#include "core/GameObject.h"

#include "core/Exceptions.h"
#include "core/NotificationService.h"
#include "core/ObjectManager.h"
#include "core/QuietLog.h"

#include <OgreTimer.h>

#include <boost/core/demangle.hpp>

#include <stdexcept>

namespace Wyrmhollow {

GameObject::GameObject(int id)
    : destroyedByManager_(false)
    , id_(id)
{
    // Every object starts with a name built from its id, so id 7 gives "GameObject7"; the flag is
    // false, as in the setters that do not notify.
    setAttribute(AttrGameObjectName, "GameObject" + std::to_string(id), false);
}

GameObject::~GameObject()
{
    // Only logs, because an exception leaving a destructor would end the process, and the object
    // goes away either way.
    if (!destroyedByManager_)
        logQuietly("ERROR WHEN DELETING GAME OBJECT: object manager did not destroy object! ID:"
                   + std::to_string(id_));
    ObjectManager* manager = ObjectManager::getSingletonPtr();
    // The null check lets objects outlive the manager; any object found under this id counts as
    // still alive.
    if (manager && manager->findObject(id_))
        logQuietly("ERROR WHEN DELETING GAME OBJECT: object manager thinks that game object is "
                   "still alive! ID:" + std::to_string(id_));
    // Change records are keyed by address: an object created later at the
    // same address must not inherit ours.
    if (NotificationService* notifications = NotificationService::getSingletonPtr())
        notifications->forgetObject(this);
}

void GameObject::throwNotFound(Attribute attribute)
{
    // Only the number appears in the text, so attribute 12 gives "Attribute 12 not found!" with
    // source "GameObject".
    throwOgreException(0, "Attribute " + std::to_string(static_cast<int>(attribute)) + " not found!",
                       "GameObject");
}

void GameObject::throwWrongType(Attribute attribute, const std::type_info& requested)
{
    // A wrong type throws std::runtime_error, not an Ogre exception, so a caller that catches only
    // Ogre::Exception misses it; the message names the requested type in readable form.
    throw std::runtime_error("Exception in GameObject::getAttribute with attribute "
                             + std::to_string(static_cast<int>(attribute)) + " and type "
                             + boost::core::demangle(requested.name()));
}

const boost::any* GameObject::storedElsewhere(Attribute attribute) const
{
    auto it = others_.find(int(attribute));
    return it == others_.end() ? nullptr : &it->second;
}

int GameObject::removeAttribute(Attribute attribute)
{
    // The unsigned cast sends negative numbers to the map too: -1 converts to the largest unsigned
    // value, which is never below SlotCount.
    if (unsigned(attribute) >= SlotCount)
        return static_cast<int>(others_.erase(int(attribute)));
    boost::any& slot = slots_[unsigned(attribute)];
    // Returns the number removed, 0 or 1, to match what the map's erase returns for the other
    // attributes.
    if (slot.empty())
        return 0;
    slot.clear();
    return 1;
}

void GameObject::notifyAttributeChanged(Attribute attribute)
{
    // Uses getSingleton, not the null-checked getSingletonPtr that the destructor uses, so callers
    // rely on the service existing.
    NotificationService::getSingleton().notifyAttributeChanged(this, attribute);
}

// Script-facing accessors.

std::string GameObject::getString(int attribute) const
{
    return getAttribute<std::string>(Attribute(attribute));
}

int GameObject::getInt(int attribute) const
{
    return getAttribute<int>(Attribute(attribute));
}

float GameObject::getFloat(int attribute) const
{
    return getAttribute<float>(Attribute(attribute));
}

bool GameObject::getBool(int attribute) const
{
    return getAttribute<bool>(Attribute(attribute));
}

Ogre::Vector3 GameObject::getVector3(int attribute) const
{
    return getAttribute<Ogre::Vector3>(Attribute(attribute));
}

Ogre::SceneNode* GameObject::getSceneNode(int attribute) const
{
    return getAttribute<Ogre::SceneNode*>(Attribute(attribute));
}

Ogre::Entity* GameObject::getEntity(int attribute) const
{
    return getAttribute<Ogre::Entity*>(Attribute(attribute));
}

Ogre::Camera* GameObject::getCamera(int attribute) const
{
    return getAttribute<Ogre::Camera*>(Attribute(attribute));
}

Ogre::Timer* GameObject::getTimer(int attribute) const
{
    return getAttribute<Ogre::Timer*>(Attribute(attribute));
}

GameObject* GameObject::getGameObject(int attribute) const
{
    // An attribute holding an int is read as an object id. With 42 stored, the manager is asked
    // for object 42, and the result is null when no manager exists.
    if (attributeHolds<int>(Attribute(attribute))) {
        ObjectManager* objects = ObjectManager::getSingletonPtr();
        return objects ? objects->findObject(getAttribute<int>(Attribute(attribute))) : nullptr;
    }
    return getAttribute<GameObject*>(Attribute(attribute));
}

SoundList* GameObject::getSoundList(int attribute) const
{
    return getAttribute<SoundList*>(Attribute(attribute));
}

Inventory* GameObject::getInventory(int attribute) const
{
    return getAttribute<Inventory*>(Attribute(attribute));
}

WeaponInventory* GameObject::getWeaponInventory(int attribute) const
{
    return getAttribute<WeaponInventory*>(Attribute(attribute));
}

ParticleEffectList* GameObject::getParticleEffectList(int attribute) const
{
    return getAttribute<ParticleEffectList*>(Attribute(attribute));
}

LightList* GameObject::getLightList(int attribute) const
{
    return getAttribute<LightList*>(Attribute(attribute));
}

InteractionList* GameObject::getInteractionList(int attribute) const
{
    return getAttribute<InteractionList*>(Attribute(attribute));
}

void GameObject::setString(int attribute, const std::string& value)
{
    setAttribute(Attribute(attribute), value, false);
}

void GameObject::setStringAndNotify(int attribute, const std::string& value)
{
    setAttribute(Attribute(attribute), value, true);
}

void GameObject::setInt(int attribute, int value)
{
    setAttribute(Attribute(attribute), value, false);
}

void GameObject::setFloat(int attribute, float value)
{
    setAttribute(Attribute(attribute), value, false);
}

void GameObject::setBool(int attribute, bool value)
{
    setAttribute(Attribute(attribute), value, false);
}

void GameObject::setBoolAndNotify(int attribute, bool value)
{
    setAttribute(Attribute(attribute), value, true);
}

void GameObject::setVector2(int attribute, const Ogre::Vector2& value)
{
    setAttribute(Attribute(attribute), value, false);
}

void GameObject::setVector3(int attribute, const Ogre::Vector3& value)
{
    setAttribute(Attribute(attribute), value, false);
}

void GameObject::setVector3AndNotify(int attribute, const Ogre::Vector3& value)
{
    setAttribute(Attribute(attribute), value, true);
}

void GameObject::setQuaternion(int attribute, const Ogre::Quaternion& value)
{
    setAttribute(Attribute(attribute), value, false);
}

void GameObject::setColourValue(int attribute, const Ogre::ColourValue& value)
{
    setAttribute(Attribute(attribute), value, false);
}

void GameObject::setGameObject(int attribute, GameObject* value)
{
    setAttribute(Attribute(attribute), value, false);
}

void GameObject::setInventory(int attribute, Inventory* value)
{
    setAttribute(Attribute(attribute), value, false);
}

void GameObject::setSpawnList(int attribute, SpawnList* value)
{
    setAttribute(Attribute(attribute), value, false);
}

void GameObject::setStringList(int attribute, const std::vector<std::string>& value)
{
    setAttribute(Attribute(attribute), value, false);
}

void GameObject::setTimer()
{
    // The object owns the timer it made: the previous one goes now, the last
    // one with the object.
    auto timer = std::make_unique<Ogre::Timer>();
    timer->reset();
    // The attribute points at the new timer before timer_ takes it, so the old timer is freed only
    // once the attribute no longer refers to it. If setAttribute throws, the local unique_ptr
    // frees the new timer and the old one stays.
    setAttribute(AttrWeaponFireTimer, timer.get(), false);
    timer_ = std::move(timer);
}

} // namespace Wyrmhollow
