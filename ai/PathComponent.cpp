/*
 * Gives each registered object a PathContainer and asks PathManager for fresh paths each frame.
 * The container is created on register and deleted on unregister, so the component owns it through
 * the object's attribute. Each update picks a target for each object: the object named by
 * AttrPathTarget, or else the hero. It finds a path when one was asked for or when the container's
 * countdown runs out.
 */
#include "ai/PathComponent.h"

#include "ai/PathContainer.h"
#include "ai/PathManager.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"

#include <OgreFrameListener.h>

#include <stdexcept>

namespace Wyrmhollow {

PathComponent::PathComponent()
    : GameComponent("Path")
{
}

PathComponent::~PathComponent() = default;

void PathComponent::onObjectRegister(GameObject* object)
{
    object->setAttribute(AttrPathContainer, new PathContainer(object), false);
}

void PathComponent::onObjectUnregister(GameObject* object)
{
    if (!object->attributeExists(AttrPathContainer))
        return;
    delete object->getAttribute<PathContainer*>(AttrPathContainer);
    object->removeAttribute(AttrPathContainer);
}

void PathComponent::update(const Ogre::FrameEvent& evt)
{
    // The hero is looked up by its id each frame, never kept across frames.
    GameObject* hero = ObjectManager::getSingleton().findObject(0);
    // A hero that is not registered with this component is not used as a default target.
    if (hero && getRegisteredObjects().count(hero) == 0)
        hero = nullptr;

    for (GameObject* object : getRegisteredObjects()) {
        if (!object->attributeExists(AttrPathContainer))
            continue;
        PathContainer* container = object->getAttribute<PathContainer*>(AttrPathContainer);
        if (!container)
            throw std::runtime_error("cont == 0 in PathComponent::update");

        Ogre::Vector3 target;
        if (object->attributeExists(AttrPathTarget)) {
            const GameObject* chosen = object->getAttribute<GameObject*>(AttrPathTarget);
            // A target attribute that is set but null skips the object; it does not fall back to
            // the hero.
            if (!chosen)
                continue;
            target = chosen->getAttribute<Ogre::Vector3>(AttrPosition);
        } else {
            if (!hero)
                continue;
            target = hero->getAttribute<Ogre::Vector3>(AttrPosition);
        }

        const bool asked = object->attributeExists(AttrRecalculatePath) &&
                           object->getAttribute<bool>(AttrRecalculatePath);
        // When a path was asked for, countDown is not called, so the timer does not advance that
        // frame.
        if (asked || container->countDown(evt.timeSinceLastFrame))
            PathManager::getSingleton().findPath(object->getAttribute<Ogre::Vector3>(AttrPosition),
                                                 target, container, pathOptimisationMode);
        // The request is cleared after the search, so it is served only once.
        if (asked)
            object->setAttribute(AttrRecalculatePath, false, false);
    }
}

} // namespace Wyrmhollow
