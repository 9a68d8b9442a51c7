/*
 * Asks the path manager whether the object's position sees the hero's or beacon's position, stores
 * that answer on the object and returns it, inverted when negated.
 */
#include "ai/SightCondition.h"

#include "ai/ConditionTargets.h"
#include "ai/PathManager.h"
#include "core/GameObject.h"

namespace Wyrmhollow {

SightCondition::SightCondition(Target target, bool negated) : target_(target), negated_(negated) {}

bool SightCondition::check(GameObject* object)
{
    GameObject* seen =
        target_ == Target::Hero ? ConditionTargets::hero() : ConditionTargets::beacon();
    if (!seen)
        return false;
    // The path manager is looked up on every test: a restart may replace it.
    const bool sees =
        PathManager::getSingleton().hasLineOfSight(object->getAttribute<Ogre::Vector3>(AttrPosition),
                                                   seen->getAttribute<Ogre::Vector3>(AttrPosition));
    const Attribute remembered = target_ == Target::Hero ? AttrHasLOSToHero : AttrHasLOSToBeacon;
    // Only a change from a remembered true to false asks for a new path, so a negated condition
    // that goes on seeing nothing does not request one on every test.
    if (negated_ && !sees && object->attributeExists(remembered) &&
        object->getAttribute<bool>(remembered))
        object->setAttribute(AttrRecalculatePath, true, false);
    // Written after the comparison above, so the next test compares against this answer.
    object->setAttribute(remembered, sees, false);
    return negated_ ? !sees : sees;
}

} // namespace Wyrmhollow
