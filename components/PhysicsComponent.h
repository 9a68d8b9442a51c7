#pragma once
#include "components/EntityListener.h"
#include "components/NeighbourMemory.h"
#include "components/NearestObjectTable.h"
#include "components/PhysicsCrowd.h"
#include "components/PhysicsObstacleTree.h"
#include "components/PhysicsQueryGrid.h"
#include "core/GameComponent.h"

#include <OgreVector.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class btBroadphaseInterface;
class btCollisionObject;
class btCollisionShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btDynamicsWorld;
class btGhostPairCallback;
class btSequentialImpulseConstraintSolver;

namespace Ogre {
class SceneManager;
}

namespace Wyrmhollow {

class DebugDrawer;
class MeshStrider;
class PhysicsDispatcher;

// The "Physics" component: owns the one Bullet world of the game (gravity
// -9.81, ground plane at height 0), gives each registered object with an
// entity a body (and a character controller when it asks for one), moves
// bodies when their object's position is notified, applies requested
// impulses and torques once, steps the world at 1/60 s (7 steps at most per
// frame) and keeps the sensing tables: query ghosts with their nearest
// objects, avoid beams and projectile sweeps.
//
// Every Bullet object it creates carries the GameObject (or the object's
// AttrPhysicsParentObject) as its user pointer. All helpers of an object go
// at its unregistration; the world and everything in it go with the
// component. An accurate (mesh) shape is built again when the mesh
// component replaces the object's entity, since it reads the entity's mesh.
class PhysicsComponent : public GameComponent, private EntityListener
{
public:
    PhysicsComponent();
    ~PhysicsComponent() override;

    void onObjectRegister(GameObject* object) override;
    void onObjectUnregister(GameObject* object) override;
    void update(const Ogre::FrameEvent& evt) override;

    // The object whose collision object the segment hits first, or null (no
    // hit, the ground, no world). Objects whose group is in excluded, query
    // ghosts and objects of group or mask 0 are never hit.
    static GameObject* rayTestObject(Ogre::Vector3 from, Ogre::Vector3 to, int excluded);
    // The same test, giving the hit point, or the zero vector without a hit.
    static Ogre::Vector3 rayTestPoint(Ogre::Vector3 from, Ogre::Vector3 to, int excluded);

    // The world of the living component, or null.
    static btDiscreteDynamicsWorld* getWorld() { return world_; }
    static DebugDrawer* getDebugDrawer() { return debugDrawer_; }
    // Counts updates from 1 (avoid beams run on every 20th).
    static int getUpdateCounter() { return updateCounter_; }
    // Fixed steps Bullet really took during the last update.
    static int getStepsOfLastUpdate() { return stepsOfLastUpdate_; }

private:
    void createBody(GameObject* object);
    void createCharacterController(GameObject* object);
    void updateCharacterController(GameObject* object);
    void createQueryGhost(GameObject* object);
    // Rebuilds the table of the update's observer at this index.
    void updateNearestObjects(std::size_t index);
    // The keys of the candidates of this type in the rebuild under way.
    std::vector<std::uint64_t>& bucketOf(int type);
    void updateAvoidBeams(GameObject* object);
    void sweepProjectiles();

    void releaseBody(GameObject* object);
    void releaseCharacterController(GameObject* object);
    void releaseQueryGhost(GameObject* object);
    static void releaseAvoidBeams(GameObject* object);
    static void releaseNearestObjects(GameObject* object);
    // Deletes a body's shape unless the shape table keeps it.
    void releaseShape(btCollisionShape* shape);

    static void countStep(btDynamicsWorld* world, float timeStep);
    // Before every fixed step: the crowd's pushes.
    static void beforeStep(btDynamicsWorld* world, float timeStep);

    // EntityListener: accurate shapes follow their entity.
    void entityDestroying(GameObject* object, Ogre::Entity* entity) override;
    void entityCreated(GameObject* object, Ogre::Entity* entity) override;

    Ogre::SceneManager* sceneManager_;
    std::map<std::string, btCollisionShape*> shapes_;
    std::map<btCollisionShape*, MeshStrider*> striders_;
    btDefaultCollisionConfiguration* configuration_;
    PhysicsDispatcher* dispatcher_;
    btBroadphaseInterface* broadphase_;
    btGhostPairCallback* ghostPairCallback_;
    btSequentialImpulseConstraintSolver* solver_;
    btCollisionObject* ground_;
    // Per observer, the neighbours found in range at the last rebuild (the
    // table's pointers may name objects deleted since).
    NeighbourMemory previousNearest_;
    // What the rebuild under way found, in the order found (storage kept).
    std::vector<PhysicsQueryGrid::Found> found_;
    // Per type found, its candidates as their distance's bits above their
    // place in found_: sorting the numbers orders them by distance, a tie
    // by the order found. Most of an observer's neighbours are of one type,
    // so a handful of these serve (their storage stays; the first
    // bucketsUsed_ are in use).
    struct TypeBucket
    {
        int type;
        std::vector<std::uint64_t> keys;
    };
    std::vector<TypeBucket> buckets_;
    std::size_t bucketsUsed_ = 0;
    // The objects with a query ghost, filled and emptied by every update
    // after the step (the storage stays).
    std::vector<GameObject*> observers_;
    // Per observer of the update under way (in the order of observers_),
    // its id, its type (UnknownType when it has none), its slot in
    // previousNearest_, its ghost's origin, its radius and its table (null
    // when it has none).
    std::vector<int> observerIds_;
    std::vector<int> observerTypes_;
    std::vector<int> observerSlots_;
    std::vector<btVector3> observerOrigins_;
    std::vector<float> observerRadii_;
    std::vector<NearestObjectTable*> observerTables_;
    PhysicsQueryGrid queryGrid_;
    // The soft enemies' controllers.
    PhysicsCrowd crowd_;
    // What the avoid beams may hit, built at the first beam of an update and
    // again after a body's bounds changed in between.
    PhysicsObstacleTree beamObstacles_;
    // Ids of objects whose accurate body waits for their new entity.
    std::set<int> bodiesToRebuild_;

    static btDiscreteDynamicsWorld* world_;
    static DebugDrawer* debugDrawer_;
    static int updateCounter_;
    static int stepsOfLastUpdate_;
};

} // namespace Wyrmhollow
