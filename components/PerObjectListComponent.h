#pragma once
#include "core/Attribute.h"
#include "core/GameComponent.h"
#include "core/GameObject.h"

#include <string>
#include <vector>

namespace Ogre {
struct FrameEvent;
}

namespace Wyrmhollow {

// A component that gives each registered object its own List (constructed
// with the object) under ListAttribute, owns it from registration to
// unregistration (and deletes those left at its destruction), and updates
// every list once a frame in the order of the registered set. An object
// whose list attribute a script removed fails the update with the
// attribute exception.
template <class List, Attribute ListAttribute>
class PerObjectListComponent : public GameComponent
{
public:
    explicit PerObjectListComponent(std::string name) : GameComponent(std::move(name)) {}

    ~PerObjectListComponent() override { deleteAllLists(); }

    void onObjectRegister(GameObject* object) override
    {
        object->setAttribute(ListAttribute, new List(object), false);
    }

    void onObjectUnregister(GameObject* object) override { deleteList(object); }

    void update(const Ogre::FrameEvent& evt) override
    {
        for (GameObject* object : getRegisteredObjects())
            object->getAttribute<List*>(ListAttribute)->update(evt);
    }

protected:
    // Deletes the lists of every registered object (they stay registered).
    void deleteAllLists()
    {
        std::vector<GameObject*> objects(getRegisteredObjects().begin(),
                                         getRegisteredObjects().end());
        for (GameObject* object : objects)
            deleteList(object);
    }

private:
    static void deleteList(GameObject* object)
    {
        if (!object->attributeExists(ListAttribute))
            return;
        List* list = object->getAttribute<List*>(ListAttribute);
        object->removeAttribute(ListAttribute);
        delete list;
    }
};

} // namespace Wyrmhollow
