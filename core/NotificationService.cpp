/*
 * Records attribute changes per object in two heap-allocated maps. Once armed, notifications go to
 * the next-frame map, while reads look only at the current map. advanceFrame frees the current map
 * and promotes the next.
 */
#include "core/NotificationService.h"

#include <algorithm>

namespace Wyrmhollow {

// Both maps, and each vector they hold, are owned here and freed through freeChanges.
NotificationService::NotificationService()
    : currentChanges_(new ChangeMap())
    , nextChanges_(new ChangeMap())
    , armed_(false)
{
}

NotificationService::~NotificationService()
{
    freeChanges(currentChanges_);
    freeChanges(nextChanges_);
}

void NotificationService::freeChanges(ChangeMap* changes)
{
    for (auto& entry : *changes)
        delete entry.second;
    delete changes;
}

void NotificationService::notifyAttributeChanged(GameObject* object, Attribute attribute)
{
    ChangeMap& changes = armed_ ? *nextChanges_ : *currentChanges_;
    // The entry is created on the first notification; repeats append duplicates, which
    // hasAttributeChanged tolerates.
    std::vector<Attribute>*& attributes = changes[object];
    if (!attributes)
        attributes = new std::vector<Attribute>();
    attributes->push_back(attribute);
}

bool NotificationService::hasAttributeChanged(GameObject* object, Attribute attribute) const
{
    auto it = currentChanges_->find(object);
    if (it == currentChanges_->end())
        return false;
    const std::vector<Attribute>& attributes = *it->second;
    return std::find(attributes.begin(), attributes.end(), attribute) != attributes.end();
}

void NotificationService::advanceFrame()
{
    // The first call only arms, so changes notified before it stay readable through the first
    // frame.
    if (!armed_) {
        armed_ = true;
        return;
    }
    freeChanges(currentChanges_);
    currentChanges_ = nextChanges_;
    nextChanges_ = new ChangeMap();
}

void NotificationService::forgetObject(GameObject* object)
{
    for (ChangeMap* changes : {currentChanges_, nextChanges_}) {
        auto it = changes->find(object);
        if (it != changes->end()) {
            delete it->second;
            changes->erase(it);
        }
    }
}

} // namespace Wyrmhollow
