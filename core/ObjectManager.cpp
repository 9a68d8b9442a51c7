#include "core/ObjectManager.h"

#include "core/ComponentManager.h"
#include "core/GameComponent.h"
#include "core/GameObject.h"
#include "scripting/Log.h"
#include "world/InteractionList.h"

namespace Wyrmhollow {

namespace {
ObjectManager* instance = nullptr;
}

ObjectManager& ObjectManager::getSingleton()
{
    if (!instance)
        instance = new ObjectManager();
    return *instance;
}

ObjectManager* ObjectManager::getSingletonPtr()
{
    return instance;
}

void ObjectManager::destroySingleton()
{
    delete instance;
    instance = nullptr;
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
    object->setAttribute(AttrInteractionList, new InteractionList(), false);
    (*objects_)[object->getID()] = object;
    return object;
}

GameObject* ObjectManager::createObject(const std::string& type)
{
    return callCreateScript(type);
}

GameObject* ObjectManager::callCreateScript(const std::string& type)
{
    // The script host is not part of the engine yet: no script can make
    // the object.
    log("Create_" + type + " was not called: no script host is running");
    return nullptr;
}

GameObject* ObjectManager::getObject(int id)
{
    GameObject* object = findObject(id);
    if (!object)
        log("Invalid object id '" + std::to_string(id) + "'");
    return object;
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
    if (deferred || GameComponent::isAnyComponentUpdating())
        deferredDeletions_.push_back(id);
    else
        destroyObject(id);
}

void ObjectManager::destroyObject(int id)
{
    GameObject* object = findObject(id);
    if (!object)
        return;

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

    // The object's interaction queue goes with it, now that no component
    // can use it any more.
    InteractionList* interactions = nullptr;
    auto entry = object->attributes_.find(AttrInteractionList);
    if (entry != object->attributes_.end()) {
        if (InteractionList* const* list = boost::any_cast<InteractionList*>(&entry->second))
            interactions = *list;
    }
    object->destroyedByManager_ = true;
    delete object;
    delete interactions;
}

void ObjectManager::processDeferredDeletions(const Ogre::FrameEvent&)
{
    // Ids appended while this runs are handled in the same pass.
    for (size_t i = 0; i < deferredDeletions_.size(); ++i) {
        const int id = deferredDeletions_[i];
        destroyObject(id);
    }
    deferredDeletions_.clear();
}

void ObjectManager::deleteAllObjects()
{
    while (!objects_->empty())
        destroyObject(objects_->begin()->first);
    nextId_ = 0;
    // Queued ids would otherwise hit the objects that reuse them.
    deferredDeletions_.clear();
}

} // namespace Wyrmhollow
