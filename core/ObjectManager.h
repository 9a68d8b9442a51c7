#pragma once
#include "core/Singleton.h"
#include <map>
#include <string>
#include <vector>

namespace Ogre {
struct FrameEvent;
}

namespace Wyrmhollow {

class CreateScriptCaller;
class GameObject;
class InteractionList;
class InteractionListFactory;

// Owns every game object by id. Ids count up from 0 and restart only after
// deleteAllObjects.
class ObjectManager : public Singleton<ObjectManager>
{
    friend class Singleton<ObjectManager>;

public:
    ObjectManager();
    virtual ~ObjectManager();

    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    // The ways up to the layers above the object model, set by the game's
    // wiring (installGameWiring in game/GameWiring.h): the caller of
    // "Create_" scripts and the interaction-list factory. Both must outlive
    // every object they serve; null leaves a seam unset.
    static void setCreateScriptCaller(CreateScriptCaller* caller);
    static void setInteractionListFactory(InteractionListFactory* factory);

    // A bare object with the next id and an empty InteractionList (none when
    // no interaction-list factory is set).
    GameObject* createObject();
    // The object that the script function "Create_" + type returns (null on
    // failure). Without a caller of "Create_" scripts, logs
    // "No script host to call 'Create_<type>'" and gives null.
    GameObject* createObject(const std::string& type);

    // Takes over an object made outside this manager (by a script
    // constructor) under its own id: from then on it is found and destroyed
    // like the objects made here, and later ids count on above it. An object
    // already in the table is left as it is; throws Ogre's exception (number
    // 0) when another object has the id.
    void adoptObject(GameObject* object);
    // Whether adoptObject would take the object without throwing.
    bool canAdopt(const GameObject* object) const;

    // The object, or null after logging "Invalid object id '<id>'".
    GameObject* getObject(int id);
    // The object, or null; logs nothing.
    GameObject* findObject(int id) const;
    // Whether the object is one of this manager's live objects. Compares
    // addresses only and never reads the object, so a pointer kept from an
    // earlier frame may be tested before it is followed.
    bool holdsObject(const GameObject* object) const;
    // The ids of all objects, ascending.
    std::vector<int> getObjectIds() const;

    // Registers the object with each named component in order; returns the
    // number of names. Throws for an unknown name (earlier ones stay).
    int registerToComponents(GameObject* object, const std::vector<std::string>& componentNames);

    // Deferred: destroyed after the frame's component updates; otherwise
    // destroyed at once (see destroyObject).
    void deleteObject(int id, bool deferred);
    // Unregisters the object from its components (in reverse creation order)
    // and frees it with its InteractionList; an unknown id does nothing.
    // While a component is updating, the object is queued as a deferred
    // deletion instead, so no component is left holding a freed object.
    void destroyObject(int id);
    // Destroys the queued objects (also those queued meanwhile); does nothing
    // while a component is updating.
    void processDeferredDeletions(const Ogre::FrameEvent& evt);
    // Destroys every object, forgets queued deletions and restarts ids at 0.
    // Throws std::logic_error while a component is updating.
    void deleteAllObjects();

private:
    // Pointer attributes of the remaining objects that name the object
    // going away are set to null.
    void forgetPointersTo(const GameObject* gone);

    int nextId_;
    std::map<int, GameObject*>* objects_;
    std::vector<int> deferredDeletions_;

    inline static CreateScriptCaller* createScriptCaller_ = nullptr;
    inline static InteractionListFactory* interactionListFactory_ = nullptr;
};

} // namespace Wyrmhollow
