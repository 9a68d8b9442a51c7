#include "core/ComponentManager.h"

#include "ai/BehaviourComponent.h"
#include "ai/PathComponent.h"
#include "animation/AnimationComponent.h"
#include "components/AudioComponent.h"
#include "components/CameraComponent.h"
#include "components/HealthComponent.h"
#include "components/KeyboardControlComponent.h"
#include "components/LightComponent.h"
#include "components/MeshComponent.h"
#include "components/MouseControlComponent.h"
#include "components/MovementComponent.h"
#include "components/ParticleEffectComponent.h"
#include "components/PhysicsComponent.h"
#include "components/ProjectileComponent.h"
#include "components/SceneNodeComponent.h"
#include "core/Exceptions.h"
#include "core/GameComponent.h"
#include "core/GameObject.h"
#include "core/NotificationService.h"
#include "scripting/ScriptComponent.h"
#include "world/HighScoreComponent.h"
#include "world/InventoryComponent.h"
#include "world/SpawnComponent.h"

#include <stdexcept>

namespace Wyrmhollow {

namespace {

// The nineteen components, created one after the other in update order
// (several constructors do real work, so the order matters).
void createStandardComponents(std::vector<GameComponent*>& components)
{
    components.push_back(new KeyboardControlComponent());
    components.push_back(new MovementComponent());
    components.push_back(new PhysicsComponent());
    components.push_back(new MouseControlComponent());
    components.push_back(new SpawnComponent());
    components.push_back(new CameraComponent());
    components.push_back(new ParticleEffectComponent());
    components.push_back(new ProjectileComponent());
    components.push_back(new AudioComponent());
    components.push_back(new HealthComponent());
    components.push_back(new InventoryComponent());
    components.push_back(new PathComponent());
    components.push_back(new HighScoreComponent());
    components.push_back(new ScriptComponent());
    components.push_back(new SceneNodeComponent());
    components.push_back(new BehaviourComponent());
    components.push_back(new MeshComponent());
    components.push_back(new LightComponent());
    components.push_back(new AnimationComponent());
}

} // namespace

ComponentManager& ComponentManager::createSingleton(std::vector<GameComponent*> components)
{
    if (getSingletonPtr())
        throw std::logic_error("ComponentManager exists already");
    setSingleton(new ComponentManager(std::move(components)));
    return *getSingletonPtr();
}

ComponentManager::ComponentManager()
    : components_(new std::vector<GameComponent*>())
{
    try {
        createStandardComponents(*components_);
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

GameComponent* ComponentManager::getComponent(const std::string& name) const
{
    for (GameComponent* component : *components_) {
        if (component->getName() == name)
            return component;
    }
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
    for (GameComponent* component : *components_)
        component->runUpdate(evt);
}

void ComponentManager::getComponentsOfObject(GameObject* object,
                                             std::vector<GameComponent*>& components) const
{
    const int id = object->getID();
    for (GameComponent* component : *components_) {
        if (component->holdsObjectId(id))
            components.push_back(component);
    }
}

} // namespace Wyrmhollow
