/*
 * Lowers the object's position along the y axis by a fixed small step each time the node updates.
 */
#include "ai/DecayBehaviourNode.h"

#include "ai/ConditionTargets.h"
#include "core/GameObject.h"

#include <string>

namespace Wyrmhollow {

void DecayBehaviourNode::update(GameObject* object)
{
    const Ogre::Vector3 position = object->getAttribute<Ogre::Vector3>(AttrPosition);
    object->setAttribute(AttrPosition, position - Ogre::Vector3(0.0f, 0.0003f, 0.0f), false);
}

} // namespace Wyrmhollow
