/*
 * Implements the script melee helpers on top of the attacker's nearest-object table, which maps an
 * object type to that type's objects keyed by distance, with the first entry taken as the nearest.
 * Each helper finds the list for its type, drops entries whose objects the object manager no
 * longer holds, and queues new "Attack" interactions on an interaction list. attackMelee tests
 * every remaining enemy against a sphere ahead of the attacker, while attackZombiesInQueryRadius
 * takes the first live hero and the first live enemy. The lists are edited in place, so removed
 * entries stay removed for later calls.
 */
#include "scripting/MeleeScriptOperations.h"

#include "components/NearestObjectTable.h"
#include "core/Attribute.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "scripting/ScriptArgumentChecks.h"
#include "world/Interaction.h"
#include "world/InteractionList.h"
#include "world/ObjectTypes.h"

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <iterator>
#include <stdexcept>
#include <string>

namespace Wyrmhollow {

namespace {

// The table's objects of one type, or null when it has none.
NearestObjectsByDistance* nearestOfType(const GameObject& object, int type)
{
    // The attribute may exist yet hold null; that reads as no table, the same as a type with no
    // entry, and callers then queue nothing.
    const NearestObjectTable* table = object.getAttribute<NearestObjectTable*>(AttrNearestGameObjects);
    if (!table)
        return nullptr;
    auto found = table->find(type);
    return found == table->end() ? nullptr : found->second;
}

// The table holds the objects physics found at its last update. One that
// was deleted since is gone from the object manager: its entry is dropped
// before anything reads the object.
void dropDeletedObjects(NearestObjectsByDistance& byDistance)
{
    const ObjectManager& objects = ObjectManager::getSingleton();
    // erase returns the entry after the erased one, so the loop moves on either way without
    // touching an erased iterator; for example, entries dead A and live B leave only B.
    for (auto it = byDistance.begin(); it != byDistance.end();)
        it = objects.holdsObject(it->second) ? std::next(it) : byDistance.erase(it);
}

// The nearest object still alive; the deleted ones before it are dropped.
GameObject* nearestAlive(NearestObjectsByDistance& byDistance)
{
    const ObjectManager& objects = ObjectManager::getSingleton();
    // Only the front is checked: dead entries behind the first live one stay in place until they
    // reach the front on a later call.
    while (!byDistance.empty() && !objects.holdsObject(byDistance.begin()->second))
        byDistance.erase(byDistance.begin());
    return byDistance.empty() ? nullptr : byDistance.begin()->second;
}

// A missing attribute throws the attribute's own exception; an attribute holding null throws
// invalid_argument with the operation's name instead.
InteractionList& interactionsOf(const GameObject& object, const char* operation)
{
    InteractionList* list = object.getAttribute<InteractionList*>(AttrInteractionList);
    if (!list)
        throw std::invalid_argument(std::string(operation) + ": the object has no interaction list");
    return *list;
}

// Each call adds one new Interaction; nothing checks for an attack already queued on the same
// target, so repeated calls queue duplicates.
void queueAttack(InteractionList& list, GameObject& source, GameObject* target)
{
    list.add(new Interaction(&source, target, "Attack"));
}

} // namespace

void attackMelee(GameObject* attacker, GameObject* source, float range, float)
{
    const char* const operation = "attackMelee";
    GameObject& striker = requireObject(attacker, operation);
    GameObject& origin = requireObject(source, operation);
    // With no table, or no OBJECT_ZOMBIE entry in it, nothing is queued and the source's
    // interaction list is never read.
    NearestObjectsByDistance* enemies = nearestOfType(striker, OBJECT_ZOMBIE);
    if (!enemies)
        return;
    dropDeletedObjects(*enemies);

    const Ogre::Vector3 position = striker.getAttribute<Ogre::Vector3>(AttrPosition);
    // Facing is the entity orientation applied to unit Z, so the sphere lies along the entity's
    // local forward axis; with the identity orientation, facing is (0, 0, 1).
    const Ogre::Vector3 facing =
        striker.getAttribute<Ogre::Quaternion>(AttrEntityOrientation) * Ogre::Vector3::UNIT_Z;
    const float radius = range * 0.5f;
    // Example: position (10, 0, 4), facing (0, 0, 1) and range 4 give radius 2 and centre (9.8,
    // 1.0, 6.2); an enemy at (9.8, 0, 7.5) is at squared distance 1 + 1.69 = 2.69 ≤ 4, so it is
    // attacked.
    const Ogre::Vector3 centre(position.x + radius * facing.x - 0.2f, 1.0f,
                               position.z + radius * facing.z - 0.2f);
    // Every remaining enemy is tested, not only the nearest, so one call can queue several
    // attacks; this loop does not change the list.
    for (const auto& [distance, enemy] : *enemies) {
        const Ogre::Vector3 at = enemy->getAttribute<Ogre::Vector3>(AttrPosition);
        // Squared distances avoid a square root, and the test is inclusive, so an enemy exactly on
        // the sphere counts. The interaction list is looked up on each hit, so a source without
        // one only fails once some enemy is in range.
        if (at.squaredDistance(centre) <= radius * radius)
            queueAttack(interactionsOf(origin, operation), origin, enemy);
    }
}

void attackZombiesInQueryRadius(GameObject* self)
{
    const char* const operation = "AttackZombiesInQueryRadius";
    GameObject& attacker = requireObject(self, operation);
    NearestObjectsByDistance* heroes = nearestOfType(attacker, OBJECT_HERO);
    NearestObjectsByDistance* enemies = nearestOfType(attacker, OBJECT_ZOMBIE);
    // Read before either search, so an attacker without an interaction list fails even when no
    // target is found.
    InteractionList& list = interactionsOf(attacker, operation);
    // The hero stays in its list, so repeated calls keep attacking the same hero while it lives.
    if (GameObject* hero = heroes ? nearestAlive(*heroes) : nullptr)
        queueAttack(list, attacker, hero);
    if (GameObject* enemy = enemies ? nearestAlive(*enemies) : nullptr) {
        queueAttack(list, attacker, enemy);
        // begin() is the enemy just attacked, because nearestAlive left a live entry at the front.
        enemies->erase(enemies->begin());
    }
}

} // namespace Wyrmhollow
