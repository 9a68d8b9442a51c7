// Figures for the per-frame physics, sensing and movement of a crowd:
// zombies with character controllers, query ghosts and avoid beams among
// static boxes. Every 20th physics update casts all avoid beams (the worst
// frame).
#include "bench/CrowdZombie.h"
#include "components/CollisionGroups.h"
#include "components/MeshComponent.h"
#include "components/MovementComponent.h"
#include "components/PhysicsComponent.h"
#include "components/SceneNodeComponent.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/NotificationService.h"
#include "core/ObjectManager.h"
#include "game/GameWiring.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/TestMeshes.h"
#include "world/InteractionList.h"

#include <OgreFrameListener.h>
#include <OgreMeshManager.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

using namespace Wyrmhollow;

namespace {

// CPU time of this thread: on a shared machine wall time mostly measures
// the other programs.
struct Clock
{
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<Clock, duration>;
    // Reads this thread's CPU clock as a single nanosecond count, so only differences between two
    // readings mean anything; for example, 2 s and 500 ns give 2000000500. The seconds are widened
    // to 64 bits before multiplying so that large second counts cannot overflow.
    static time_point now()
    {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(duration(std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec));
    }
};

// Sorts a copy and takes the element at size/2, which is the upper middle for an even count:
// [1,2,3,4] gives 3. An empty list gives 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Milliseconds per update: the median movement time, the median of ordinary physics updates, and
// the median of the physics updates that cast every avoid beam.
struct Figures
{
    double movement, physics, worstPhysics;
};

// Each call builds its own headless scene and component singletons, places the boxes and then the
// crowd, and steps the frames. It then destroys the singletons, so the next call starts from
// nothing. The components must exist before any object is registered to them.
Figures run(int zombies, int boxes, int frames)
{
    Testing::HeadlessOgre ogre;
    ogre.sceneManager();
    // No padding on mesh bounds, so the boxes collide at exactly their mesh size.
    Ogre::MeshManager::getSingleton().setBoundsPaddingFactor(0.0f);
    std::vector<GameComponent*> components = {new MovementComponent(), new PhysicsComponent(),
                                              new SceneNodeComponent(), new MeshComponent()};
    ComponentManager::createSingleton(components);
    ObjectManager& objects = ObjectManager::getSingleton();
    // The seed is fixed and the boxes are drawn first, so the 100- and 200-zombie runs get the
    // same 300 boxes.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spot(-60.0f, 60.0f), turn(-1.0f, 1.0f);

    GameObject* hero = objects.createObject();
    hero->setAttribute(AttrPosition, Ogre::Vector3::ZERO, false);
    const std::string crate = Testing::boxMesh(Ogre::Vector3(1.0f));
    std::vector<Ogre::Vector3> taken;
    for (int i = 0; i < boxes; ++i) {
        GameObject* box = objects.createObject();
        taken.emplace_back(spot(random), 0.0f, spot(random));
        box->setAttribute(AttrPosition, taken.back(), false);
        box->setAttribute(AttrMeshName, crate, false);
        box->setAttribute(AttrCollisionType, int(COLLISION_STATIC), false);
        box->setAttribute(AttrCollidesWith, GroundCollisionMask, false);
        objects.registerToComponents(box, {"SceneNode", "Mesh", "Physics"});
    }
    const std::string body = Testing::boxMesh(Ogre::Vector3(0.4f, 0.9f, 0.4f));
    std::vector<GameObject*> crowd;
    for (int i = 0; i < zombies; ++i) {
        GameObject* zombie = objects.createObject();
        // Spawned on a free spot, as spawn points are, not inside a box.
        Ogre::Vector3 position;
        // Rejection sampling: a spot is drawn again until it lies at least 2.5 from every box and
        // every earlier zombie, because each accepted spot joins `taken`.
        do
            position = Ogre::Vector3(spot(random), 0.0f, spot(random));
        while (std::any_of(taken.begin(), taken.end(),
                           [&](const Ogre::Vector3& p) { return p.distance(position) < 2.5f; }));
        taken.push_back(position);
        Bench::setCrowdZombieBody(zombie, position, body);
        zombie->setAttribute(AttrTargetSpeed, 1, false);
        zombie->setAttribute(AttrSteeringVector, Ogre::Vector3(turn(random), 0, turn(random)), false);
        objects.registerToComponents(zombie, {"SceneNode", "Mesh", "Movement", "Physics"});
        crowd.push_back(zombie);
    }

    GameComponent* movement = ComponentManager::getSingleton().getComponent("Movement");
    GameComponent* physics = ComponentManager::getSingleton().getComponent("Physics");
    GameComponent* sceneNodes = ComponentManager::getSingleton().getComponent("SceneNode");
    GameComponent* meshes = ComponentManager::getSingleton().getComponent("Mesh");
    Ogre::FrameEvent evt;
    // A fixed 60 Hz step, so every frame advances the simulation by the same amount.
    evt.timeSinceLastFrame = evt.timeSinceLastEvent = 1.0f / 60.0f;
    std::vector<double> movementMs, physicsMs, worstMs;
    for (int frame = 0; frame < frames; ++frame) {
        NotificationService::getSingleton().advanceFrame();
        // Only movement and physics are timed, each on its own. The scene node, mesh and deletion
        // updates run outside the timed spans.
        auto start = Clock::now();
        movement->runUpdate(evt);
        auto middle = Clock::now();
        physics->runUpdate(evt);
        auto end = Clock::now();
        sceneNodes->runUpdate(evt);
        meshes->runUpdate(evt);
        objects.processDeferredDeletions(evt);
        // Every zombie's interaction list is emptied after each frame.
        for (GameObject* zombie : crowd)
            zombie->getAttribute<InteractionList*>(AttrInteractionList)->clear();
        // With 600 frames, 20 are dropped and 580 are measured, as the header line says.
        if (frame < 20)
            continue; // settling on the ground
        movementMs.push_back(std::chrono::duration<double, std::milli>(middle - start).count());
        const double ms = std::chrono::duration<double, std::milli>(end - middle).count();
        (PhysicsComponent::getUpdateCounter() % 20 == 0 ? worstMs : physicsMs).push_back(ms);
    }
    objects.deleteAllObjects();
    ObjectManager::destroySingleton();
    ComponentManager::destroySingleton();
    NotificationService::destroySingleton();
    return {median(movementMs), median(physicsMs), median(worstMs)};
}

} // namespace

int main()
{
    installGameWiring();
    std::printf("CPU milliseconds of one update (medians of 580 frames)\n");
    std::printf("zombies  boxes  movement ms  physics+sensing ms  with all avoid beams ms  total ms\n");
    // The total adds movement to ordinary physics only, so the worst frame is reported on its own.
    for (int zombies : {100, 200}) {
        const Figures f = run(zombies, 300, 600);
        std::printf("%7d  %5d  %11.3f  %18.3f  %23.3f  %8.3f\n", zombies, 300, f.movement, f.physics,
                    f.worstPhysics, f.movement + f.physics);
    }
    return 0;
}
