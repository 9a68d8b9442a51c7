/*
 * Registers the game's component constructors with the component manager in one fixed order, gives
 * the object manager two helpers that live for the whole process, and lets projectiles schedule
 * their script events through the world manager. The constructors are handed over as function
 * pointers, so no component exists until a manager calls them. installGameWiring runs before any
 * manager is created.
 */
#include "game/GameWiring.h"

#include "ai/BehaviourComponent.h"
#include "ai/PathComponent.h"
#include "animation/AnimationComponent.h"
#include "components/AudioComponent.h"
#include "components/CameraComponent.h"
#include "components/HealthComponent.h"
#include "components/KeyboardControlComponent.h"
#include "components/LightComponent.h"
#include "components/MeshComponent.h"
#include "components/MouseControlComponent.h"
#include "components/MovementComponent.h"
#include "components/ParticleEffectComponent.h"
#include "components/PhysicsComponent.h"
#include "components/ProjectileComponent.h"
#include "components/SceneNodeComponent.h"
#include "core/ComponentManager.h"
#include "core/ObjectManager.h"
#include "scripting/ScriptComponent.h"
#include "scripting/ScriptCreateCaller.h"
#include "world/HighScoreComponent.h"
#include "world/InventoryComponent.h"
#include "world/PlainInteractionListFactory.h"
#include "world/SpawnComponent.h"
#include "world/WorldEvent.h"
#include "world/WorldManager.h"

namespace Wyrmhollow {

namespace {

// Each instantiation is a plain function that makes a new component of one type; the component
// goes to whoever calls the pointer.
template <class Component>
GameComponent* construct()
{
    return new Component();
}

} // namespace

void installGameWiring()
{
    // Update order, which is also creation order: several constructors do
    // real work, so the order matters.
    ComponentManager::setStandardComponents({
        &construct<KeyboardControlComponent>,
        &construct<MovementComponent>,
        &construct<PhysicsComponent>,
        &construct<MouseControlComponent>,
        &construct<SpawnComponent>,
        &construct<CameraComponent>,
        &construct<ParticleEffectComponent>,
        &construct<ProjectileComponent>,
        &construct<AudioComponent>,
        &construct<HealthComponent>,
        &construct<InventoryComponent>,
        &construct<PathComponent>,
        &construct<HighScoreComponent>,
        &construct<ScriptComponent>,
        &construct<SceneNodeComponent>,
        &construct<BehaviourComponent>,
        &construct<MeshComponent>,
        &construct<LightComponent>,
        &construct<AnimationComponent>,
    });

    // Static: ObjectManager keeps them until the process ends.
    static ScriptCreateCaller scriptCreateCaller;
    static PlainInteractionListFactory interactionLists;
    ObjectManager::setCreateScriptCaller(&scriptCreateCaller);
    ObjectManager::setInteractionListFactory(&interactionLists);

    // Grenades and rockets explode through the world's real-time events, at
    // the world's next pass over them.
    ProjectileComponent::setEventScheduler([](const std::string& function, GameObject* projectile) {
        // Each call makes a new WorldEvent for the named function and projectile, due one real
        // millisecond from now.
        WorldManager::getSingleton().setEventAfterRealMilliSecondsFromNow(
            new WorldEvent(function, projectile, 0.0f, 0), 1);
    });
}

} // namespace Wyrmhollow
