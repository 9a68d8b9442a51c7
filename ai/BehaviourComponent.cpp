/*
 * Runs behaviour trees for registered objects. Registration gives each object a heap-allocated
 * tree stack and default steering attributes. Every frame a pending tree request is pushed and the
 * object's stack is updated. Unregistration or destruction frees the stacks and orders again. The
 * component owns the trees read by loadBehaviourTrees in the constructor, and the stacks point
 * into them, so the stacks are freed before the trees.
 */
#include "ai/BehaviourComponent.h"

#include "ai/BehaviourTreeStack.h"
#include "ai/Duration.h"
#include "ai/SteeringEngine.h"
#include "ai/TreeRootNode.h"
#include "core/Exceptions.h"
#include "core/GameObject.h"

#include <OgreMath.h>

namespace Wyrmhollow {

namespace {

// The attribute is removed even when absent; the stack is deleted only when the attribute exists.
void deleteStack(GameObject* object)
{
    if (object->attributeExists(AttrBehaviourTreeStack))
        delete object->getAttribute<BehaviourTreeStack*>(AttrBehaviourTreeStack);
    object->removeAttribute(AttrBehaviourTreeStack);
}

} // namespace

BehaviourComponent::BehaviourComponent()
    : GameComponent("Behaviour"), steeringEngine_(std::make_unique<SteeringEngine>())
{
    loadBehaviourTrees();
}

BehaviourComponent::~BehaviourComponent()
{
    // Objects still registered lose their stacks with the trees they point
    // into.
    for (GameObject* object : getRegisteredObjects())
        deleteStack(object);
    // Each root was released into the table by readTreeFile and is deleted only here.
    for (auto& tree : trees_)
        delete tree.second.root;
}

void BehaviourComponent::onObjectRegister(GameObject* object)
{
    object->setAttribute(AttrBehaviourTreeStack, new BehaviourTreeStack(), false);
    // SymmetricRandom gives values in [-1, 1], so the direction is horizontal and not normalised:
    // its length ranges from 0 to about 1.41.
    const float x = Ogre::Math::SymmetricRandom(); // x drawn first, then z
    const float z = Ogre::Math::SymmetricRandom();
    object->setAttribute(AttrWanderDirection, Ogre::Vector3(x, 0.0f, z), false);
    object->setAttribute(AttrCloseToTarget, false, false);
    object->setAttribute(AttrSteeringOrders, SteeringOrders(), false);
}

void BehaviourComponent::onObjectUnregister(GameObject* object)
{
    deleteStack(object);
    object->removeAttribute(AttrCloseToTarget);
    // The orders belong to the object's running behaviour, which ends here.
    if (object->attributeExists(AttrSteeringOrders))
        for (SteeringEngine::SteerOrder* order : object->getAttribute<SteeringOrders>(AttrSteeringOrders))
            delete order;
    object->removeAttribute(AttrSteeringOrders);
    // Drops the timing that Duration conditions keep under this object's id.
    Duration::forgetObject(object->getID());
}

void BehaviourComponent::update(const Ogre::FrameEvent&)
{
    for (GameObject* object : getRegisteredObjects())
    {
        // Every registered object has a stack from onObjectRegister.
        auto* stack = object->getAttribute<BehaviourTreeStack*>(AttrBehaviourTreeStack);
        if (object->attributeExists(AttrNewBehaviourTree))
        {
            const std::string name = object->getAttribute<std::string>(AttrNewBehaviourTree);
            // The request is removed before the push, so an unknown name throws only once instead
            // of on every frame.
            object->removeAttribute(AttrNewBehaviourTree);
            pushBehaviourTree(object, name);
        }
        // Runs after the push, so an accepted new tree gets its first update in this same frame.
        stack->update(object);
    }
}

void BehaviourComponent::pushBehaviourTree(GameObject* object, const std::string& name)
{
    auto tree = trees_.find(name);
    // Names come only from files that parsed; a failed file leaves its name unknown.
    if (tree == trees_.end())
        throwOgreException(0, "Requested behaviour tree '" + name + "' not found!", "BehaviourComponent");
    object->getAttribute<BehaviourTreeStack*>(AttrBehaviourTreeStack)
        ->push(name, tree->second.root, tree->second.overridable);
}

void BehaviourComponent::applySteering(GameObject* object)
{
    steeringEngine_->update(object);
}

} // namespace Wyrmhollow
