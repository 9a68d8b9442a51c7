/*
 * Fires a scheduled script call. It looks the object up again by its stored id, so a deleted
 * object is never passed to the script. An id of -1 means the function is called with no object at
 * all.
 */
#include "world/WorldEvent.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/ObjectManager.h"
#include "core/Utilities.h"
#include "scripting/ScriptManager.h"

#include <utility>

namespace Wyrmhollow {

WorldEvent::WorldEvent(std::string functionName, GameObject* object, float interval, int repeats)
    : functionName_(std::move(functionName)),
      objectId_(object ? object->getID() : -1),
      interval_(interval),
      repeats_(repeats)
{
}

WorldEvent::WorldEvent(const WorldEvent& other)
    : functionName_(other.functionName_),
      objectId_(other.objectId_),
      interval_(other.interval_),
      repeats_(other.repeats_)
{
}

void WorldEvent::fire()
{
    GameObject* object = nullptr;
    if (objectId_ >= 0) {
        object = ObjectManager::getSingleton().findObject(objectId_);
        // The object existed when the event was made but has since been deleted. The call is
        // dropped.
        if (!object)
            log("World event " + functionName_ + " skipped: its object " + toString(objectId_) +
                " no longer exists");
    }
    if (objectId_ < 0 || object)
        ScriptManager::getSingleton()->callFunction(functionName_, object);
    // A repeat is used up even when the call was skipped for a missing object. A gone object
    // therefore still ends the event after its repeats.
    --repeats_;
}

} // namespace Wyrmhollow
