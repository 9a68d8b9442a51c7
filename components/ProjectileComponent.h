#pragma once
#include "core/GameComponent.h"

#include <functional>
#include <set>
#include <string>

namespace Wyrmhollow {

// AttrBulletHitObjects of a piercing projectile: the ids of the objects it
// has hit.
using HitObjectIds = std::set<int>;

// The "Projectile" component: turns what a projectile hit (AttrCollidedObject,
// found by the physics sweep) into its consequence, every frame while the hit
// stays recorded: an "Attack" interaction of projectile on target, or for
// grenades and rockets the world event "GrenadeExplosionBefore" /
// "RocketExplosionBefore" with the projectile moved over the target and
// hidden. A piercing projectile acts on each object once; an exploded grenade
// (AttrGrenadeExploded) no more. A hit object deleted since is forgotten.
class ProjectileComponent : public GameComponent
{
public:
    // Schedules the script function with the projectile as its object, 1 ms
    // of real time from now (at the world's next pass over its events).
    using EventScheduler = std::function<void(const std::string& function, GameObject* projectile)>;

    ProjectileComponent();

    void onObjectRegister(GameObject* object) override;
    void onObjectUnregister(GameObject* object) override;
    void update(const Ogre::FrameEvent& evt) override;

    // The world that runs explosion events (the game's wiring installs the
    // world manager); without one they are logged as lost ("ERROR: No world
    // to run <function>").
    static void setEventScheduler(EventScheduler scheduler);
    static const EventScheduler& getEventScheduler() { return scheduler_; }

private:
    static EventScheduler scheduler_;
};

} // namespace Wyrmhollow
