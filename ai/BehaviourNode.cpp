/*
 * Executes a behaviour-tree leaf. Conditions are checked first, and a true one ends the leaf
 * through its parent. Otherwise, on entry the leaf logs, frees old steering orders and starts its
 * script once. On every such execution it then applies steering, runs the subclass update and
 * records itself as the running leaf. Scripts go through a replaceable process-wide caller, with
 * the script manager as fallback.
 */
#include "ai/BehaviourNode.h"

#include "ai/BehaviourComponent.h"
#include "ai/StructureNode.h"
#include "ai/SteeringEngine.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Utilities.h"
#include "scripting/ScriptManager.h"

#include <utility>

namespace Wyrmhollow {

namespace {
BehaviourNode::ScriptCaller& scriptCaller()
{
    // Empty by default, which selects the ScriptManager path.
    static BehaviourNode::ScriptCaller caller;
    return caller;
}

void deleteSteeringOrders(GameObject* object)
{
    // With no orders attribute, none is created.
    if (!object->attributeExists(AttrSteeringOrders))
        return;
    for (SteeringEngine::SteerOrder* order : object->getAttribute<SteeringOrders>(AttrSteeringOrders))
        delete order;
    // The deleted pointers are replaced by an empty list so that nothing can reach them again.
    object->setAttribute(AttrSteeringOrders, SteeringOrders(), false);
}
} // namespace

BehaviourNode::BehaviourNode(std::string behaviour, BaseNode* parent, int index, ConditionList fail,
                             ConditionList error, ConditionList success)
    : BaseNode(parent, index, std::move(fail), std::move(error), std::move(success)),
      behaviour_(std::move(behaviour))
{
}

void BehaviourNode::setScriptCaller(ScriptCaller caller)
{
    scriptCaller() = std::move(caller);
}

bool BehaviourNode::execute(BaseNode** current, GameObject* object, bool entering)
{
    // Cached on first execution; this assumes a "Behaviour" component is registered with the
    // manager.
    if (!component_)
        component_ = static_cast<BehaviourComponent*>(
            ComponentManager::getSingleton().getComponent("Behaviour"));

    int status = Success;
    // Conditions are checked even when entering, so a leaf can end before its script runs; the
    // parent's childFinished picks what runs next.
    if (checkConditions(&status, object))
        return static_cast<StructureNode*>(parent_)->childFinished(status, index_, current, object);

    if (entering)
    {
        writeProgramLog("GameObject" + toString(object->getID()) + ": entering " + behaviour_);
        deleteSteeringOrders(object);
        // An installed caller wins; with neither a caller nor a script manager, no script is
        // started.
        if (const ScriptCaller& caller = scriptCaller())
            caller(behaviour_, object);
        else if (ScriptManager* scripts = ScriptManager::getSingleton())
            scripts->callBehaviourScript(behaviour_, object);
    }

    // Steering runs before the class rule, on every execution including the first.
    component_->applySteering(object);
    update(object);
    *current = this;
    return false;
}

void BehaviourNode::update(GameObject*) {}

} // namespace Wyrmhollow
