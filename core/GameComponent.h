#pragma once
#include "core/RegisteredObjects.h"

#include <map>
#include <set>
#include <string>

namespace Ogre {
struct FrameEvent;
}

namespace Wyrmhollow {

class GameObject;

// Base of the per-frame systems that work on the game objects registered
// with them. (Un)registrations asked for while the component runs its own
// update are applied right after that update, unregistrations first.
class GameComponent
{
public:
    explicit GameComponent(std::string name);
    virtual ~GameComponent();

    GameComponent(const GameComponent&) = delete;
    GameComponent& operator=(const GameComponent&) = delete;

    // The object has just joined: build its per-object helpers here.
    virtual void onObjectRegister(GameObject* object);
    // The object is about to leave: free its per-object helpers here.
    virtual void onObjectUnregister(GameObject* object);
    // The per-frame work; called only through runUpdate.
    virtual void update(const Ogre::FrameEvent& evt) = 0;

    void registerObject(GameObject* object);
    void unregisterObject(GameObject* object);
    void runUpdate(const Ogre::FrameEvent& evt);

    std::string getName() const { return name_; }
    const RegisteredObjects& getRegisteredObjects() const { return *registeredObjects_; }

    // True when an object with this id is registered.
    bool holdsObjectId(int id) const;
    // Drops an object that is being destroyed from the delayed sets.
    void forgetDelayed(GameObject* object);
    // True while any component is inside runUpdate.
    static bool isAnyComponentUpdating();

private:
    void insertRegistered(GameObject* object);
    void eraseRegistered(GameObject* object);

    RegisteredObjects* registeredObjects_;
    std::set<GameObject*> delayedUnregistrations_;
    std::set<GameObject*> delayedRegistrations_;
    std::string name_;
    bool updating_;
    // How many registered objects carry each id (looked up when objects are
    // destroyed, without touching the objects themselves).
    std::map<int, int> registeredIds_;
};

} // namespace Wyrmhollow
