#include "scripting/ScriptComponent.h"

#include "core/Attribute.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/ObjectManager.h"
#include "scripting/ScriptManager.h"
#include "world/Interaction.h"
#include "world/InteractionList.h"

#include <algorithm>
#include <string>
#include <utility>

namespace Wyrmhollow {

namespace {

// Whether the object's attribute, when present, holds a value of the type
// the engine reads it with (scripts may store any type under any attribute).
template <typename T>
bool absentOrOfType(GameObject* object, Attribute attribute)
{
    return !object || !object->attributeExists(attribute) || object->attributeHolds<T>(attribute);
}

// Whether the attributes that dispatch reads from a source or a target have
// their engine types; otherwise logs the object and its attribute.
bool readableParty(const char* role, GameObject* object)
{
    const std::pair<Attribute, const char*> texts[] = {
        {AttrScriptPrefix, "script prefix"},
        {AttrGameObjectName, "name"},
        {AttrDisplayName, "display name"},
    };
    for (const auto& [attribute, what] : texts) {
        if (!absentOrOfType<std::string>(object, attribute)) {
            log(std::string("ERROR in ScriptComponent: ") + role + " " +
                std::to_string(object->getID()) + " has a " + what + " that is not a string");
            return false;
        }
    }
    return true;
}

std::string nameLine(GameObject* object)
{
    // A hook may have changed the type since the checks before it.
    if (object && object->attributeHolds<std::string>(AttrGameObjectName))
        return object->getAttribute<std::string>(AttrGameObjectName) + ", ";
    return "NOT FOUND, ";
}

std::string displayLine(GameObject* object)
{
    if (object && object->attributeHolds<std::string>(AttrDisplayName))
        return object->getAttribute<std::string>(AttrDisplayName);
    return "NOT FOUND";
}

// The seven lines that announce an interaction before its hooks run.
void logInteraction(const std::string& header, const std::string& sourcePrefix,
                    const std::string& action, GameObject* source, const std::string& targetPrefix,
                    GameObject* target)
{
    log(header);
    log(sourcePrefix + ", " + action + ", ");
    log(nameLine(source));
    log(displayLine(source));
    log(targetPrefix + ", " + action);
    log(nameLine(target));
    log(displayLine(target));
}

// The object with the id when it still lives, else null (silently).
GameObject* stillAlive(int id)
{
    ObjectManager* objects = ObjectManager::getSingletonPtr();
    return objects ? objects->findObject(id) : nullptr;
}

} // namespace

ScriptComponent::ScriptComponent()
    : GameComponent("Script"), debugUnregisterAllowed_(true)
{
}

void ScriptComponent::onObjectUnregister(GameObject*)
{
    if (!debugUnregisterAllowed_)
        log(" ERROR: ScriptComponent::onObjectUnregister, debugUnregisterAllowed_ == false!");
}

void ScriptComponent::update(const Ogre::FrameEvent&)
{
    debugUnregisterAllowed_ = false;
    struct Allow
    {
        bool& flag;
        ~Allow() { flag = true; }
    } allow{debugUnregisterAllowed_};

    // The hooks may destroy objects; each one is checked by id before its
    // queue is read.
    std::vector<std::pair<GameObject*, int>> owners;
    for (GameObject* object : getRegisteredObjects())
        owners.emplace_back(object, object->getID());
    for (const auto& [object, id] : owners) {
        if (stillAlive(id) != object)
            continue;
        if (!object->attributeExists(AttrInteractionList) || !object->attributeExists(AttrScriptPrefix))
            continue;
        if (!absentOrOfType<InteractionList*>(object, AttrInteractionList) ||
            !absentOrOfType<std::string>(object, AttrScriptPrefix)) {
            log("ERROR in ScriptComponent: object " + std::to_string(id) +
                " has an interaction list or script prefix of the wrong type");
            continue;
        }
        dispatchQueue(object);
    }
}

void ScriptComponent::dispatchQueue(GameObject* owner)
{
    const int ownerId = owner->getID();
    InteractionList* list = owner->getAttribute<InteractionList*>(AttrInteractionList);
    // The queue goes when its owner is destroyed.
    auto queueStillThere = [&]() {
        return stillAlive(ownerId) == owner &&
               owner->attributeHolds<InteractionList*>(AttrInteractionList) &&
               owner->getAttribute<InteractionList*>(AttrInteractionList) == list;
    };

    for (int i = 0; i < list->size(); ++i) {
        Interaction* interaction = list->get(i);
        // Hooks may clear the queue (deleting the interaction) or delete the
        // objects: keep the action and the ids, never the interaction.
        const std::string action = interaction->getAction();
        GameObject* source = interaction->getSource();
        GameObject* target = interaction->getTarget();
        if (!source) {
            log("ERROR in ScriptComponent: source is null");
            continue;
        }
        if (!source->attributeExists(AttrScriptPrefix)) {
            log("ERROR in ScriptComponent: source " + std::to_string(source->getID()) +
                " has no script prefix");
            continue;
        }
        if (!readableParty("source", source) || !readableParty("target", target))
            continue;
        const std::string sourcePrefix = source->getAttribute<std::string>(AttrScriptPrefix);
        const int sourceId = source->getID();
        ScriptManager* scripts = ScriptManager::getSingleton();

        if (target && target->attributeExists(AttrScriptPrefix)) {
            const std::string targetPrefix = target->getAttribute<std::string>(AttrScriptPrefix);
            const int targetId = target->getID();
            const std::vector<std::string> supported = scripts->callFunction<std::vector<std::string>>(
                targetPrefix + "_GetInteractionTargetList", target);
            if (std::find(supported.begin(), supported.end(), action) == supported.end()) {
                log("Warning, target '" + targetPrefix + "' does not support action '" + action + "'.");
            } else {
                source = stillAlive(sourceId);
                target = stillAlive(targetId);
                logInteraction("** INTERACTION **", sourcePrefix, action, source, targetPrefix,
                               target);
                scripts->callInteractionScript(sourcePrefix, action, false, source, target);
                scripts->callInteractionScript(targetPrefix, action, true, stillAlive(sourceId),
                                               stillAlive(targetId));
            }
        } else {
            logInteraction("** SIMPLE INTERACTION **", sourcePrefix, action, source, "NOT FOUND",
                           target);
            scripts->callInteractionScript(sourcePrefix, action, false, source, target);
        }
        if (!queueStillThere())
            return;
    }
    list->clear();
}

} // namespace Wyrmhollow
