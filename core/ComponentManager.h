#pragma once
#include "core/Singleton.h"
#include <string>
#include <vector>

namespace Ogre {
struct FrameEvent;
}

namespace Wyrmhollow {

class GameComponent;
class GameObject;

// Owns one instance of each component, in creation order, which is also the
// update order: KeyboardControl, Movement, Physics, MouseControl, Spawn,
// Camera, ParticleEffect, Projectile, Audio, Health, Inventory, Path,
// HighScore, Script, SceneNode, Behaviour, Mesh, Light, Animation.
class ComponentManager : public Singleton<ComponentManager>
{
    friend class Singleton<ComponentManager>;

public:
    // getSingleton's first call creates the nineteen components.
    // Installs an instance that owns the given components instead of the
    // nineteen (programs that run without a render window). Throws
    // std::logic_error when an instance exists already.
    static ComponentManager& createSingleton(std::vector<GameComponent*> components);

    ComponentManager();
    explicit ComponentManager(std::vector<GameComponent*> components);
    virtual ~ComponentManager();

    ComponentManager(const ComponentManager&) = delete;
    ComponentManager& operator=(const ComponentManager&) = delete;

    // Throws Ogre's exception (number 0) "Invalid component name '<name>'".
    GameComponent* getComponent(const std::string& name) const;
    void registerToComponent(GameObject* object, const std::string& componentName);
    void unregisterFromComponent(GameObject* object, const std::string& componentName);

    // Advances the notification service, then runs every component in order.
    void update(const Ogre::FrameEvent& evt);

    // Appends, in creation order, every component that holds an object with
    // the id of the given one.
    void getComponentsOfObject(GameObject* object, std::vector<GameComponent*>& components) const;

    const std::vector<GameComponent*>& getComponents() const { return *components_; }

private:
    std::vector<GameComponent*>* components_;
};

} // namespace Wyrmhollow
