#pragma once
#include "core/Singleton.h"
#include <cstddef>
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
    // Constructs one component (a plain `new`).
    using ComponentFactory = GameComponent* (*)();

    // The components that the default constructor builds, in this order.
    // The game's wiring (installGameWiring in game/GameWiring.h) hands
    // over the nineteen before anything creates the manager; until then the
    // list is empty and a default-constructed manager holds no components.
    static void setStandardComponents(std::vector<ComponentFactory> factories);

    // getSingleton's first call creates the manager and with it every
    // component of the standard list (several constructors do real work).
    // createSingleton installs an instance that owns the given components
    // instead (programs that run without a render window). Throws
    // std::logic_error when an instance exists already.
    static ComponentManager& createSingleton(std::vector<GameComponent*> components);

    // Constructs the standard components one after the other; when one
    // constructor throws, those built before it are freed and the exception
    // passes on.
    ComponentManager();
    explicit ComponentManager(std::vector<GameComponent*> components);
    virtual ~ComponentManager();

    ComponentManager(const ComponentManager&) = delete;
    ComponentManager& operator=(const ComponentManager&) = delete;

    // Throws Ogre's exception (number 0) "Invalid component name '<name>'".
    GameComponent* getComponent(const std::string& name) const;
    void registerToComponent(GameObject* object, const std::string& componentName);
    void unregisterFromComponent(GameObject* object, const std::string& componentName);

    // Told around each component's update; a program that measures the
    // frame installs one. Without one nothing is called.
    class UpdateObserver
    {
    public:
        virtual ~UpdateObserver() = default;
        // index: the component's place in getComponents().
        virtual void componentUpdateStarting(std::size_t index) = 0;
        virtual void componentUpdateFinished(std::size_t index) = 0;
    };

    // Advances the notification service, then runs every component in order.
    void update(const Ogre::FrameEvent& evt);

    // Null removes the observer. The manager does not own it.
    void setUpdateObserver(UpdateObserver* observer) { updateObserver_ = observer; }

    // Appends, in creation order, every component that holds an object with
    // the id of the given one.
    void getComponentsOfObject(GameObject* object, std::vector<GameComponent*>& components) const;

    const std::vector<GameComponent*>& getComponents() const { return *components_; }

    // The component registered under the name as the given class; null when
    // there is none (a program that runs with a few components of its own) or
    // it is of another class. Never throws.
    template <class Component>
    Component* findComponent(const std::string& name) const
    {
        return dynamic_cast<Component*>(findComponentNamed(name));
    }

private:
    // The component registered under the name; null when there is none.
    GameComponent* findComponentNamed(const std::string& name) const;

    std::vector<GameComponent*>* components_;
    UpdateObserver* updateObserver_ = nullptr;
    inline static std::vector<ComponentFactory> standardComponents_;
};

} // namespace Wyrmhollow
