/*
 * Keeps the owned components behind a heap-allocated vector. The vector is filled either from the
 * static factory list or from the components handed to createSingleton. Name lookups walk that
 * vector in order, and registration calls go through getComponent, so an unknown name throws
 * rather than being ignored. update advances the notification service once per frame before any
 * component runs. The destructor deletes each component and then the vector.
 */
#include "core/ComponentManager.h"

#include "core/Exceptions.h"
#include "core/GameComponent.h"
#include "core/GameObject.h"
#include "core/NotificationService.h"

#include <stdexcept>
#include <utility>

namespace Wyrmhollow {

void ComponentManager::setStandardComponents(std::vector<ComponentFactory> factories)
{
    // Only the default constructor reads this list, so replacing it later does not change a
    // manager that already exists.
    standardComponents_ = std::move(factories);
}

ComponentManager& ComponentManager::createSingleton(std::vector<GameComponent*> components)
{
    // Refuses a second instance; the existing one keeps its components.
    if (getSingletonPtr())
        throw std::logic_error("ComponentManager exists already");
    setSingleton(new ComponentManager(std::move(components)));
    return *getSingletonPtr();
}

ComponentManager::ComponentManager()
    : components_(new std::vector<GameComponent*>())
{
    // A destructor does not run for a constructor that throws, so the handler below must free the
    // partly filled vector by hand before rethrowing.
    try {
        for (ComponentFactory factory : standardComponents_)
            components_->push_back(factory());
    } catch (...) {
        // A constructor failed: free the components built before it.
        for (GameComponent* component : *components_)
            delete component;
        delete components_;
        throw;
    }
}

ComponentManager::ComponentManager(std::vector<GameComponent*> components)
    : components_(new std::vector<GameComponent*>(std::move(components)))
{
}

ComponentManager::~ComponentManager()
{
    for (GameComponent* component : *components_)
        delete component;
    delete components_;
}

GameComponent* ComponentManager::findComponentNamed(const std::string& name) const
{
    // When two components share a name, the first in creation order is returned.
    for (GameComponent* component : *components_) {
        if (component->getName() == name)
            return component;
    }
    return nullptr;
}

GameComponent* ComponentManager::getComponent(const std::string& name) const
{
    if (GameComponent* component = findComponentNamed(name))
        return component;
    throwOgreException(0, "Invalid component name '" + name + "'", "ComponentManager");
}

void ComponentManager::registerToComponent(GameObject* object, const std::string& componentName)
{
    getComponent(componentName)->registerObject(object);
}

void ComponentManager::unregisterFromComponent(GameObject* object, const std::string& componentName)
{
    getComponent(componentName)->unregisterObject(object);
}

void ComponentManager::update(const Ogre::FrameEvent& evt)
{
    NotificationService::getSingleton().advanceFrame();
    if (!updateObserver_) {
        for (GameComponent* component : *components_)
            component->runUpdate(evt);
        return;
    }
    for (std::size_t i = 0; i < components_->size(); ++i) {
        updateObserver_->componentUpdateStarting(i);
        (*components_)[i]->runUpdate(evt);
        updateObserver_->componentUpdateFinished(i);
    }
}

void ComponentManager::getComponentsOfObject(GameObject* object,
                                             std::vector<GameComponent*>& components) const
{
    // Components are matched by id rather than by address, through each component's id counts.
    const int id = object->getID();
    for (GameComponent* component : *components_) {
        if (component->holdsObjectId(id))
            components.push_back(component);
    }
}

} // namespace Wyrmhollow
