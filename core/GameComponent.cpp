#include "core/GameComponent.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/QuietLog.h"

namespace Wyrmhollow {

namespace {

int componentsUpdating = 0;

// Counts a component as updating for the length of a scope, also when its
// update throws.
class UpdatingScope
{
public:
    UpdatingScope() { ++componentsUpdating; }
    ~UpdatingScope() { --componentsUpdating; }
    UpdatingScope(const UpdatingScope&) = delete;
    UpdatingScope& operator=(const UpdatingScope&) = delete;
};

} // namespace

GameComponent::GameComponent(std::string name)
    : registeredObjects_(new RegisteredObjects())
    , name_(std::move(name))
    , updating_(false)
{
}

GameComponent::~GameComponent()
{
    // Objects still registered are not unregistered, only counted (0 when
    // the object manager went first, as it should).
    logQuietly(name_ + ": " + std::to_string(registeredObjects_->size())
               + " objects still registered when destructing.");
    delete registeredObjects_;
}

void GameComponent::onObjectRegister(GameObject*)
{
}

void GameComponent::onObjectUnregister(GameObject*)
{
}

void GameComponent::registerObject(GameObject* object)
{
    if (!object)
        return;
    if (updating_) {
        delayedRegistrations_.insert(object);
        return;
    }
    if (registeredObjects_->count(object))
        return;
    insertRegistered(object);
    onObjectRegister(object);
}

void GameComponent::unregisterObject(GameObject* object)
{
    if (!object)
        return;
    if (updating_) {
        delayedUnregistrations_.insert(object);
        return;
    }
    if (!registeredObjects_->count(object))
        return;
    onObjectUnregister(object);
    eraseRegistered(object);
}

void GameComponent::runUpdate(const Ogre::FrameEvent& evt)
{
    // The handlers called for the delayed changes count as part of the
    // update: deletions they ask for also wait until after the updates.
    UpdatingScope scope;
    updating_ = true;
    try {
        update(evt);
    } catch (...) {
        updating_ = false;
        throw;
    }
    updating_ = false;

    // Each object is taken out of its set before its handler runs, so
    // handlers that (un)register or destroy objects cannot disturb the walk.
    while (!delayedUnregistrations_.empty()) {
        GameObject* object = *delayedUnregistrations_.begin();
        delayedUnregistrations_.erase(delayedUnregistrations_.begin());
        if (!registeredObjects_->count(object))
            continue;
        log("NOTE: Object unregistration was delayed!");
        onObjectUnregister(object);
        eraseRegistered(object);
    }
    while (!delayedRegistrations_.empty()) {
        GameObject* object = *delayedRegistrations_.begin();
        delayedRegistrations_.erase(delayedRegistrations_.begin());
        log("NOTE: Object registration was delayed!");
        if (registeredObjects_->count(object))
            continue;
        insertRegistered(object);
        onObjectRegister(object);
    }
}

bool GameComponent::holdsObjectId(int id) const
{
    return registeredIds_.count(id) != 0;
}

void GameComponent::forgetDelayed(GameObject* object)
{
    delayedRegistrations_.erase(object);
    delayedUnregistrations_.erase(object);
}

bool GameComponent::isAnyComponentUpdating()
{
    return componentsUpdating > 0;
}

void GameComponent::insertRegistered(GameObject* object)
{
    registeredObjects_->insert(object);
    ++registeredIds_[object->getID()];
}

void GameComponent::eraseRegistered(GameObject* object)
{
    if (!registeredObjects_->erase(object))
        return;
    auto it = registeredIds_.find(object->getID());
    if (it != registeredIds_.end() && --it->second == 0)
        registeredIds_.erase(it);
}

} // namespace Wyrmhollow
