#pragma once
#include <map>
#include <string>
#include <vector>

namespace Ogre {
struct FrameEvent;
}

namespace Wyrmhollow {

class GameObject;

// Owns every game object by id. Ids count up from 0 and restart only after
// deleteAllObjects.
class ObjectManager
{
public:
    static ObjectManager& getSingleton();
    // The instance, or null when none exists (never creates one).
    static ObjectManager* getSingletonPtr();
    static void destroySingleton();

    ObjectManager();
    virtual ~ObjectManager();

    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    // A bare object with the next id and an empty InteractionList.
    GameObject* createObject();
    // The object that the script function "Create_" + type returns (null on
    // failure).
    GameObject* createObject(const std::string& type);

    // The object, or null after logging "Invalid object id '<id>'".
    GameObject* getObject(int id);
    // The object, or null; logs nothing.
    GameObject* findObject(int id) const;

    // Registers the object with each named component in order; returns the
    // number of names. Throws for an unknown name (earlier ones stay).
    int registerToComponents(GameObject* object, const std::vector<std::string>& componentNames);

    // Deferred: destroyed after the frame's component updates. Immediate
    // deletions asked for while a component is updating are deferred too, so
    // no component is left holding a freed object.
    void deleteObject(int id, bool deferred);
    // Unregisters the object from its components (in reverse creation order)
    // and frees it with its InteractionList; an unknown id does nothing.
    void destroyObject(int id);
    void processDeferredDeletions(const Ogre::FrameEvent& evt);
    // Destroys every object, forgets queued deletions and restarts ids at 0.
    void deleteAllObjects();

private:
    // Runs the "Create_" + type script hook.
    GameObject* callCreateScript(const std::string& type);

    int nextId_;
    std::map<int, GameObject*>* objects_;
    std::vector<int> deferredDeletions_;
};

} // namespace Wyrmhollow
