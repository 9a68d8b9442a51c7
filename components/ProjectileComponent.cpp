/*
 * Each frame, every registered projectile with a recorded hit (AttrCollidedObject) turns that hit
 * into one consequence. Grenades and rockets get an explosion event through the one static
 * scheduler; every other projectile adds an "Attack" interaction to its own list. Registration
 * gives a piercing projectile a set of hit ids, which update consults and unregistration frees.
 * The hit attribute is not cleared here, so the action repeats each frame while it stays set.
 */
#include "components/ProjectileComponent.h"

#include "core/Exceptions.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "core/Log.h"
#include "world/BulletTypes.h"
#include "world/DamageTypes.h"
#include "world/Interaction.h"
#include "world/InteractionList.h"

#include <OgreException.h>

namespace Wyrmhollow {

// One scheduler for every instance; it stays empty until setEventScheduler installs one.
ProjectileComponent::EventScheduler ProjectileComponent::scheduler_;

namespace {

// The existence check lets projectiles without a damage type count as non-piercing instead of
// failing the read.
bool isPiercing(GameObject* object)
{
    return object->attributeExists(AttrBulletDamageType) &&
           (object->getAttribute<int>(AttrBulletDamageType) & DAMAGETYPE_PIERCING) != 0;
}

} // namespace

ProjectileComponent::ProjectileComponent() : GameComponent("Projectile") {}

void ProjectileComponent::setEventScheduler(EventScheduler scheduler)
{
    scheduler_ = std::move(scheduler);
}

void ProjectileComponent::onObjectRegister(GameObject* object)
{
    // The set is owned through the attribute until onObjectUnregister deletes it.
    if (object->getAttribute<int>(AttrBulletDamageType) & DAMAGETYPE_PIERCING)
        object->setAttribute(AttrBulletHitObjects, new HitObjectIds(), false);
}

void ProjectileComponent::onObjectUnregister(GameObject* object)
{
    if (!object->attributeExists(AttrBulletHitObjects))
        return;
    // Deleted before the attribute is removed, while the pointer can still be read.
    delete object->getAttribute<HitObjectIds*>(AttrBulletHitObjects);
    object->removeAttribute(AttrBulletHitObjects);
}

void ProjectileComponent::update(const Ogre::FrameEvent&)
{
    for (GameObject* projectile : getRegisteredObjects()) {
        if (!projectile->attributeExists(AttrCollidedObject))
            continue;
        // The physics sweep stores the hit object's id; scripts may store
        // the object itself.
        GameObject* hit = projectile->getGameObject(AttrCollidedObject);
        // An int attribute that resolves to no object means the id's object is gone; removing the
        // attribute stops the check repeating every frame.
        if (!hit && projectile->attributeHolds<int>(AttrCollidedObject)) {
            // Deleted since the hit: nothing left to act on.
            projectile->removeAttribute(AttrCollidedObject);
            continue;
        }
        // A stored object pointer that is null is not a deleted id, so it is treated as an error.
        if (!hit)
            throwOgreException(Ogre::Exception::ERR_INVALID_STATE, "Collided with null object",
                               "ProjectileComponent");
        if (projectile->attributeExists(AttrGrenadeExploded) &&
            projectile->getAttribute<bool>(AttrGrenadeExploded))
            continue;
        if (isPiercing(projectile) && projectile->attributeExists(AttrBulletHitObjects)) {
            HitObjectIds* hitIds = projectile->getAttribute<HitObjectIds*>(AttrBulletHitObjects);
            // A set insert reports false for an id already present, so a piercing projectile skips
            // a target it has already hit.
            if (!hitIds->insert(hit->getID()).second)
                continue;
        }
        const int type = projectile->getAttribute<int>(AttrBulletType);
        if (type == BULLET_GRENADE || type == BULLET_ROCKET) {
            const std::string function =
                type == BULLET_GRENADE ? "GrenadeExplosionBefore" : "RocketExplosionBefore";
            if (scheduler_)
                scheduler_(function, projectile);
            else
                writeProgramLog("ERROR: No world to run " + function);
            const Ogre::Vector3 target = hit->getAttribute<Ogre::Vector3>(AttrPosition);
            const Ogre::Vector3 own = projectile->getAttribute<Ogre::Vector3>(AttrPosition);
            // Takes the target's x and z but keeps the projectile's own height, e.g. own (0, 3, 0)
            // over target (5, 0, 7) gives (5, 3, 7).
            projectile->setAttribute(AttrPosition, Ogre::Vector3(target.x, own.y, target.z), true);
            projectile->setAttribute(AttrMeshVisible, false, false);
        } else {
            projectile->getAttribute<InteractionList*>(AttrInteractionList)
                ->add(new Interaction(projectile, hit, "Attack"));
        }
    }
}

} // namespace Wyrmhollow
