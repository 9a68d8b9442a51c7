#include "core/ObjectManager.h"

#include "core/Attribute.h"
#include "core/ComponentManager.h"
#include "core/CreateScriptCaller.h"
#include "core/Exceptions.h"
#include "core/GameComponent.h"
#include "core/GameObject.h"
#include "core/InteractionListFactory.h"
#include "core/Log.h"

#include <boost/any.hpp>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace Wyrmhollow {

void ObjectManager::setCreateScriptCaller(CreateScriptCaller* caller)
{
    createScriptCaller_ = caller;
}

void ObjectManager::setInteractionListFactory(InteractionListFactory* factory)
{
    interactionListFactory_ = factory;
}

ObjectManager::ObjectManager()
    : nextId_(0)
    , objects_(new std::map<int, GameObject*>())
{
}

ObjectManager::~ObjectManager()
{
    deleteAllObjects();
    delete objects_;
}

GameObject* ObjectManager::createObject()
{
    GameObject* object = new GameObject(nextId_++);
    if (interactionListFactory_)
        object->setAttribute(AttrInteractionList, interactionListFactory_->createInteractionList(),
                             false);
    (*objects_)[object->getID()] = object;
    return object;
}

bool ObjectManager::canAdopt(const GameObject* object) const
{
    const GameObject* holder = findObject(object->getID());
    return !holder || holder == object;
}

void ObjectManager::adoptObject(GameObject* object)
{
    if (!canAdopt(object))
        throwOgreException(0, "Another game object has the id " + std::to_string(object->getID()),
                           "ObjectManager");
    (*objects_)[object->getID()] = object;
    nextId_ = std::max(nextId_, object->getID() + 1);
}

GameObject* ObjectManager::createObject(const std::string& type)
{
    if (!createScriptCaller_) {
        log("No script host to call 'Create_" + type + "'");
        return nullptr;
    }
    return createScriptCaller_->callCreateScript(type);
}

GameObject* ObjectManager::getObject(int id)
{
    GameObject* object = findObject(id);
    if (!object)
        log("Invalid object id '" + std::to_string(id) + "'");
    return object;
}

bool ObjectManager::holdsObject(const GameObject* object) const
{
    for (const auto& entry : *objects_)
        if (entry.second == object)
            return object != nullptr;
    return false;
}

std::vector<int> ObjectManager::getObjectIds() const
{
    std::vector<int> ids;
    ids.reserve(objects_->size());
    for (const auto& entry : *objects_)
        ids.push_back(entry.first);
    return ids;
}

GameObject* ObjectManager::findObject(int id) const
{
    auto it = objects_->find(id);
    return it == objects_->end() ? nullptr : it->second;
}

int ObjectManager::registerToComponents(GameObject* object,
                                        const std::vector<std::string>& componentNames)
{
    ComponentManager& components = ComponentManager::getSingleton();
    for (const std::string& name : componentNames)
        components.getComponent(name)->registerObject(object);
    return static_cast<int>(componentNames.size());
}

void ObjectManager::deleteObject(int id, bool deferred)
{
    if (deferred)
        deferredDeletions_.push_back(id);
    else
        destroyObject(id);
}

void ObjectManager::destroyObject(int id)
{
    GameObject* object = findObject(id);
    // Also nothing for an object whose destruction is under way (asked for
    // again by one of its components' unregistration handlers).
    if (!object || object->destroyedByManager_)
        return;
    // A component that is updating may be walking its objects right now:
    // the object goes after the updates instead.
    if (GameComponent::isAnyComponentUpdating()) {
        deferredDeletions_.push_back(id);
        return;
    }
    object->destroyedByManager_ = true;

    std::vector<GameComponent*> holders;
    ComponentManager* components = ComponentManager::getSingletonPtr();
    if (components)
        components->getComponentsOfObject(object, holders);
    for (auto it = holders.rbegin(); it != holders.rend(); ++it)
        (*it)->unregisterObject(object);
    if (components) {
        for (GameComponent* component : components->getComponents())
            component->forgetDelayed(object);
    }

    objects_->erase(id);
    forgetPointersTo(object);

    // The object's interaction queue goes with it, now that no component
    // can use it any more.
    InteractionList* interactions = nullptr;
    if (InteractionList* const* list =
            boost::any_cast<InteractionList*>(object->stored(AttrInteractionList)))
        interactions = *list;
    delete object;
    if (interactions && interactionListFactory_)
        interactionListFactory_->destroyInteractionList(interactions);
}

void ObjectManager::forgetPointersTo(const GameObject* gone)
{
    // The attributes that hold another object by its address: whoever reads
    // them after this finds null, never a freed object.
    static const Attribute pointerAttributes[] = {AttrCollidedObject, AttrAttackTarget, AttrPathTarget,
                                                  AttrPhysicsParentObject};
    for (const auto& entry : *objects_)
        for (Attribute attribute : pointerAttributes)
            if (GameObject* const* held = boost::any_cast<GameObject*>(entry.second->stored(attribute)))
                if (*held == gone)
                    entry.second->setAttribute(attribute, static_cast<GameObject*>(nullptr), false);
}

void ObjectManager::processDeferredDeletions(const Ogre::FrameEvent&)
{
    if (GameComponent::isAnyComponentUpdating())
        return; // the queue waits for the end of the updates
    // Ids appended while this runs are handled in the same pass.
    for (size_t i = 0; i < deferredDeletions_.size(); ++i) {
        const int id = deferredDeletions_[i];
        destroyObject(id);
    }
    deferredDeletions_.clear();
}

void ObjectManager::deleteAllObjects()
{
    if (GameComponent::isAnyComponentUpdating())
        throw std::logic_error("ObjectManager::deleteAllObjects called during a component update");
    // Smallest id first, passing over objects whose destruction is under way
    // (when an unregistration handler empties the table).
    for (;;) {
        auto next = std::find_if(objects_->begin(), objects_->end(), [](const auto& entry) {
            return !entry.second->destroyedByManager_;
        });
        if (next == objects_->end())
            break;
        destroyObject(next->first);
    }
    nextId_ = 0;
    // Queued ids would otherwise hit the objects that reuse them.
    deferredDeletions_.clear();
}

} // namespace Wyrmhollow
