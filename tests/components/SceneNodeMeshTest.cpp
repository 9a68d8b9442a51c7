/*
 * Tests of SceneNodeComponent and MeshComponent driven through ComponentScene, which creates
 * GameObjects, registers them to named components and advances frames. The scene-node side copies
 * position and scale attributes to Ogre nodes each frame, and deletes objects that leave the world
 * limits or stray past their destroy radius from object 0, logging why. The mesh side hangs each
 * entity on its own child node, takes the world limits from a ground mesh, and rebuilds the entity
 * when a notified mesh name changes, telling EntityListeners in destroy-then-create order.
 * Fixtures also cover the see-through building swap and check that deleting every object restores
 * the scene manager, physics world and floating-text canvas.
 */
#include "components/CameraComponent.h"
#include "components/CollisionGroups.h"
#include "components/EntityListener.h"
#include "components/MeshComponent.h"
#include "components/PhysicsComponent.h"
#include "components/SceneNodeComponent.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "gui/FloatingTextCanvas.h"
#include "gui/GUIManager.h"
#include "tests/components/ComponentScene.h"
#include "tests/support/LogCapture.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::ComponentScene;

namespace {

// Component list for objects that need both a node and a visible entity; MeshComponent hangs its
// entity under the node that SceneNodeComponent creates.
const std::vector<std::string> Shown = {"SceneNode", "Mesh"};

// The static_cast relies on the component registered as "SceneNode" being a SceneNodeComponent,
// which getWorldBounds needs.
SceneNodeComponent* sceneNodes(ComponentScene& scene)
{
    return static_cast<SceneNodeComponent*>(scene.component("SceneNode"));
}

// Records what the mesh component tells its listeners.
class RebuildJournal : public EntityListener
{
public:
    // The listener list is static on MeshComponent, so registering in the constructor and removing
    // in the destructor keeps it from holding the journal after the test ends.
    RebuildJournal() { MeshComponent::addEntityListener(this); }
    ~RebuildJournal() override { MeshComponent::removeEntityListener(this); }
    void entityDestroying(GameObject* object, Ogre::Entity* entity) override
    {
        // Still alive and still the object's entity.
        calls.push_back("destroying " + entity->getMesh()->getName());
        EXPECT_EQ(object->getAttribute<Ogre::Entity*>(AttrEntity), entity);
    }
    // The created notice arrives only after AttrEntity already holds the new entity, as the check
    // below requires.
    void entityCreated(GameObject* object, Ogre::Entity* entity) override
    {
        calls.push_back("created " + entity->getMesh()->getName());
        EXPECT_EQ(object->getAttribute<Ogre::Entity*>(AttrEntity), entity);
    }
    // One entry per notice in call order, such as "destroying <mesh>", compared whole by the
    // rebuild test.
    std::vector<std::string> calls;
};

} // namespace

TEST(SceneNodes, NodesFollowTheAttributesEveryFrame)
{
    ComponentScene scene({"SceneNode"});
    GameObject* object = scene.create();
    object->setAttribute(AttrPosition, Ogre::Vector3(1, 2, 3), false);
    scene.registerTo(object, {"SceneNode"});
    auto* node = object->getAttribute<Ogre::SceneNode*>(AttrSceneNode);
    // Node names follow GameObject<ID>_SceneNode, and the first object created in a fresh scene
    // has ID 0.
    EXPECT_EQ(node->getName(), "GameObject0_SceneNode");
    // Registration fills in a default tooltip when the object set none.
    EXPECT_EQ(object->getAttribute<std::string>(AttrTooltipText), "TooltipText here");
    object->setAttribute(AttrPosition, Ogre::Vector3(4, 5, 6), false); // no notification needed
    object->setAttribute(AttrScaling, Ogre::Vector3(2, 2, 2), false);
    // The frame, not the attribute setter, copies position and scale onto the node.
    scene.frame();
    EXPECT_EQ(node->getPosition(), Ogre::Vector3(4, 5, 6));
    EXPECT_EQ(node->getScale(), Ogre::Vector3(2, 2, 2));

    scene.ogre().sceneManager()->getRootSceneNode();
    // Deleting the object must also destroy its named node in the scene manager.
    ObjectManager::getSingleton().deleteObject(object->getID(), false);
    EXPECT_FALSE(scene.sceneManager()->hasSceneNode("GameObject0_SceneNode"));
}

TEST(SceneNodes, ObjectsLeavingTheWorldLimitsAreDeletedWithTwoLogLines)
{
    // The boundary cases are inclusive: y of -5 stays while -5.01 is deleted, and 1000 on each
    // axis stays while 1000.5 on x is deleted.
    const struct
    {
        Ogre::Vector3 position;
        bool stays;
    } cases[] = {
        {Ogre::Vector3(0, -5, 0), true},        {Ogre::Vector3(0, -5.01f, 0), false},
        {Ogre::Vector3(1000, 1000, -1000), true}, {Ogre::Vector3(1000.5f, 0, 0), false},
        {Ogre::Vector3(0, -50, 0), false}, // where an object without a position starts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Ogre::StringConverter::toString(c.position));
        ComponentScene scene({"SceneNode"});
        scene.create(); // the hero, at the origin
        // Object 0 is registered and placed at the origin so that any distance check has a hero to
        // measure from.
        scene.registerTo(ObjectManager::getSingleton().findObject(0), {"SceneNode"});
        ObjectManager::getSingleton().findObject(0)->setAttribute(AttrPosition, Ogre::Vector3::ZERO, false);
        GameObject* object = scene.create();
        object->setAttribute(AttrPosition, c.position, false);
        object->setAttribute(AttrTooltipText, std::string("Crate"), false);
        scene.registerTo(object, {"SceneNode"});
        // Cleared after registration so that only lines written by the next frame are compared.
        scene.ogre().gameLog().clear();
        scene.frame();
        // The crate is object 1 because the hero took ID 0.
        EXPECT_EQ(ObjectManager::getSingleton().findObject(1) != nullptr, c.stays);
        // The first line quotes the tooltip text and ID, and the second prints the position as
        // StringConverter formats it.
        const std::vector<std::string> expected =
            c.stays ? std::vector<std::string>{}
                    : std::vector<std::string>{
                          "Deleted object Crate(ID 1) due to exceeding world limits.",
                          "Position on deletion was: " + Ogre::StringConverter::toString(c.position)};
        EXPECT_EQ(scene.ogre().gameLog().lines(), expected);
    }
}

TEST(SceneNodes, ObjectsFartherFromTheHeroThanTheirDestroyRadiusAreDeleted)
{
    ComponentScene scene({"SceneNode"});
    GameObject* hero = scene.create();
    hero->setAttribute(AttrPosition, Ogre::Vector3(0, 0, 0), false);
    GameObject* near = scene.create();
    near->setAttribute(AttrPosition, Ogre::Vector3(10, 0, 0), false);
    // Worked case: near sits exactly 10 from the hero with radius 10 and stays, while far at 10.1
    // goes, so only a strictly greater distance deletes.
    near->setAttribute(AttrDestroyRadius, 10.0f, false);
    GameObject* far = scene.create();
    far->setAttribute(AttrPosition, Ogre::Vector3(10.1f, 0, 0), false);
    far->setAttribute(AttrDestroyRadius, 10.0f, false);
    for (GameObject* o : {near, far})
        scene.registerTo(o, {"SceneNode"});
    scene.frame(); // no hero registered: object 0 still exists and is read
    // far has ID 2, after the hero (0) and near (1).
    EXPECT_EQ(ObjectManager::getSingleton().findObject(2), nullptr);
    EXPECT_NE(ObjectManager::getSingleton().findObject(1), nullptr);

    // Removing object 0 leaves the radius check with nothing to measure from.
    ObjectManager::getSingleton().deleteObject(0, false);
    near->setAttribute(AttrPosition, Ogre::Vector3(500, 0, 0), false);
    scene.frame(); // without a hero nothing is too far
    EXPECT_NE(ObjectManager::getSingleton().findObject(1), nullptr);
}

TEST(Meshes, TheEntityHangsOnItsOwnNodeAndCarriesItsObject)
{
    ComponentScene scene({"SceneNode", "Mesh"});
    GameObject* object = scene.create(Ogre::Vector3(0, 0, 0), Shown);
    auto* entity = object->getAttribute<Ogre::Entity*>(AttrEntity);
    EXPECT_EQ(entity->getName(), "GameObject0_Entity");
    // The entity gets its own child node under the object's node, so entity-only changes such as
    // orientation leave the object's node untouched.
    EXPECT_EQ(entity->getParentSceneNode()->getName(), "GameObject0_Entity_SceneNode");
    EXPECT_EQ(entity->getParentSceneNode()->getParentSceneNode(),
              object->getAttribute<Ogre::SceneNode*>(AttrSceneNode));
    EXPECT_EQ(entity->getQueryFlags(), 2u);
    // The entity carries its GameObject in its user bindings, so code holding only the entity can
    // reach the object.
    EXPECT_EQ(Ogre::any_cast<GameObject*>(entity->getUserObjectBindings().getUserAny()), object);
    EXPECT_TRUE(object->getAttribute<bool>(AttrMeshVisible));

    object->setAttribute(AttrMeshVisible, false, false);
    // A 90 degree turn about Y, applied by the next frame to the entity's own node and read back
    // as yaw.
    object->setAttribute(AttrEntityOrientation, Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y), false);
    scene.frame();
    EXPECT_FALSE(entity->getVisible());
    EXPECT_NEAR(entity->getParentSceneNode()->getOrientation().getYaw().valueDegrees(), 90.0f, 1e-3f);

    // Deletion must remove the entity and its child node by name, not just the object's node.
    ObjectManager::getSingleton().deleteObject(0, false);
    EXPECT_FALSE(scene.sceneManager()->hasEntity("GameObject0_Entity"));
    EXPECT_FALSE(scene.sceneManager()->hasSceneNode("GameObject0_Entity_SceneNode"));
}

TEST(Meshes, TheGroundMeshSetsTheWorldLimits)
{
    ComponentScene scene({"SceneNode", "Mesh"});
    // The mesh is given the ground name suburb_ground.mesh; worked numbers: extents 200 and 150
    // give x limits of ±200 and z limits of ±150, while y runs from -1 to 50.
    const std::string ground =
        ComponentScene::boxMesh(Ogre::Vector3(200, 0.5f, 150), "BaseWhite", "suburb_ground.mesh");
    GameObject* object = scene.create();
    object->setAttribute(AttrPosition, Ogre::Vector3::ZERO, false);
    object->setAttribute(AttrMeshName, ground, false);
    scene.registerTo(object, Shown);
    const Ogre::AxisAlignedBox& limits = sceneNodes(scene)->getWorldBounds();
    EXPECT_EQ(limits.getMinimum(), Ogre::Vector3(-200, -1, -150));
    EXPECT_EQ(limits.getMaximum(), Ogre::Vector3(200, 50, 150));
    // The octree scene manager's Size option must match the limits, so the scene manager's octree
    // covers exactly the world.
    Ogre::AxisAlignedBox octree;
    ASSERT_TRUE(scene.sceneManager()->getOption("Size", &octree));
    EXPECT_EQ(octree, limits);
}

TEST(Meshes, ANotifiedMeshNameRebuildsTheEntityOnlyWhenTheMeshDiffers)
{
    ComponentScene scene({"SceneNode", "Mesh"});
    RebuildJournal journal;
    GameObject* object = scene.create(Ogre::Vector3(0, 0, 0), Shown);
    auto* first = object->getAttribute<Ogre::Entity*>(AttrEntity);
    // Drops the notices from the initial creation.
    journal.calls.clear();
    // Notifying the same name must not rebuild: the entity pointer stays and no listener is
    // called.
    object->setAttribute(AttrMeshName, object->getAttribute<std::string>(AttrMeshName), true);
    scene.frames(2);
    EXPECT_EQ(object->getAttribute<Ogre::Entity*>(AttrEntity), first);
    EXPECT_TRUE(journal.calls.empty());

    const std::string other = ComponentScene::boxMesh(Ogre::Vector3(2, 2, 2));
    object->setAttribute(AttrMeshName, other, true);
    scene.frames(2);
    auto* second = object->getAttribute<Ogre::Entity*>(AttrEntity);
    EXPECT_EQ(second->getMesh()->getName(), other);
    // boxMesh is expected to return the same name for the same size, here the 0.5 box that
    // scene.create gave the object.
    const std::string old = ComponentScene::boxMesh(Ogre::Vector3(0.5f));
    // The old entity is reported destroyed before the new one is reported created.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"destroying " + old, "created " + other}));
}

TEST(Meshes, RebuildingTheEntityKeepsTheCameraChainBelowIt)
{
    ComponentScene scene({"Camera", "SceneNode", "Mesh"});
    GameObject* hero = scene.create(Ogre::Vector3(0, 0, 0), {"SceneNode", "Mesh", "Camera"});
    auto* node = hero->getAttribute<Ogre::SceneNode*>(AttrEntitySceneNode);
    auto* camera = hero->getAttribute<Ogre::Camera*>(AttrCamera);
    auto* cameraNode = hero->getAttribute<Ogre::SceneNode*>(AttrCameraNode);
    // The camera node hangs below the entity's node, so a rebuild that replaced that node would
    // cut off the camera.
    ASSERT_EQ(cameraNode->getParentSceneNode(), node);
    // A script may have hung the entity elsewhere meanwhile.
    auto* old = hero->getAttribute<Ogre::Entity*>(AttrEntity);
    old->detachFromParent();
    hero->getAttribute<Ogre::SceneNode*>(AttrSceneNode)->attachObject(old);

    hero->setAttribute(AttrMeshName, ComponentScene::boxMesh(Ogre::Vector3(1, 3, 1)), true);
    scene.frames(2);
    // The rebuild reuses the same entity node and hangs the new entity back on it, even though the
    // old entity had been moved.
    EXPECT_EQ(hero->getAttribute<Ogre::SceneNode*>(AttrEntitySceneNode), node);
    EXPECT_EQ(hero->getAttribute<Ogre::Entity*>(AttrEntity)->getParentSceneNode(), node);
    EXPECT_EQ(cameraNode->getParentSceneNode(), node);
    EXPECT_TRUE(scene.sceneManager()->hasCamera("GameObject0_Camera"));
    // The camera itself sits on the roll node, further down the chain.
    EXPECT_EQ(camera->getParentSceneNode(), hero->getAttribute<Ogre::SceneNode*>(AttrCameraRollNode));
    ObjectManager::getSingleton().deleteObject(0, false);
    // Deleting the hero also removes its camera and roll node by name.
    EXPECT_FALSE(scene.sceneManager()->hasCamera("GameObject0_Camera"));
    EXPECT_FALSE(scene.sceneManager()->hasSceneNode("GameObject0_CameraRollNode"));
}

class SeeThroughBuildings : public ::testing::Test
{
protected:
    SeeThroughBuildings()
    {
        // Both materials must exist because a building's entity is switched between Brick and
        // Brick_transparent; they are created only if absent, so reruns in one process do not
        // collide.
        for (const char* name : {"Brick", "Brick_transparent"})
            if (!Ogre::MaterialManager::getSingleton().resourceExists(name))
                Ogre::MaterialManager::getSingleton().create(name, "General");
        hero_ = scene_.create();
        hero_->setAttribute(AttrPosition, Ogre::Vector3(0, 0, 0), false);
        hero_->setAttribute(AttrMeshName, ComponentScene::boxMesh(Ogre::Vector3(0.5f)), false);
        scene_.registerTo(hero_, {"SceneNode", "Mesh"});
        // Two buildings ten units apart along x, with the hero starting under the first.
        a_ = building(Ogre::Vector3(0, 0, 0));
        b_ = building(Ogre::Vector3(10, 0, 0));
    }

    GameObject* building(const Ogre::Vector3& position)
    {
        GameObject* object =
            scene_.prepare(position, Ogre::Vector3::ZERO, COLLISION_STATIC, GroundCollisionMask);
        object->setAttribute(AttrMeshName,
                             ComponentScene::boxMesh(Ogre::Vector3(4.9f, 6, 4), "Brick"), false);
        // The building group marks these meshes for the see-through check.
        object->setAttribute(AttrMeshGroup, std::string("building"), false);
        scene_.registerTo(object, {"SceneNode", "Mesh", "Physics"});
        return object;
    }

    // Moves the hero and runs one frame, which is when the mesh component reconsiders which
    // building is see-through.
    void heroAt(float x)
    {
        hero_->setAttribute(AttrPosition, Ogre::Vector3(x, 0, 0), false);
        scene_.frame();
    }

    // Returns the first sub-entity's material and the render queue group, such as "Brick 50" or
    // "Brick_transparent 100".
    static std::string look(GameObject* building)
    {
        auto* entity = building->getAttribute<Ogre::Entity*>(AttrEntity);
        return entity->getSubEntity(0)->getMaterialName() + " " +
               std::to_string(int(entity->getRenderQueueGroup()));
    }

    // Declared before the object pointers and built before the constructor body runs, so the
    // constructor can create objects in it.
    ComponentScene scene_{"Physics", "SceneNode", "Mesh"};
    GameObject* hero_;
    GameObject* a_;
    GameObject* b_;
};

TEST_F(SeeThroughBuildings, TheFirstBuildingAboveTheHeroStaysSeeThroughUntilNoneIs)
{
    const struct
    {
        float x;
        const char* a;
        const char* b;
    } walk[] = {
        {0, "Brick_transparent 100", "Brick 50"},  // under A
        {10, "Brick_transparent 100", "Brick 50"}, // straight under B: A stays
        {20, "Brick 50", "Brick 50"},              // in the open
        {10, "Brick 50", "Brick_transparent 100"}, // under B
        {0, "Brick 50", "Brick_transparent 100"},
    };
    for (const auto& step : walk) {
        heroAt(step.x);
        EXPECT_EQ(look(a_), step.a) << step.x;
        EXPECT_EQ(look(b_), step.b) << step.x;
    }
    auto* mesh = static_cast<MeshComponent*>(scene_.component("Mesh"));
    // The component tracks the see-through building by its entity.
    EXPECT_EQ(mesh->getTransparentBuilding(), b_->getAttribute<Ogre::Entity*>(AttrEntity));
}

TEST_F(SeeThroughBuildings, ASeeThroughBuildingThatIsDeletedIsForgotten)
{
    heroAt(10);
    ASSERT_EQ(look(b_), "Brick_transparent 100");
    // Deleting the see-through building must clear the component's pointer at once.
    ObjectManager::getSingleton().deleteObject(b_->getID(), false);
    auto* mesh = static_cast<MeshComponent*>(scene_.component("Mesh"));
    EXPECT_EQ(mesh->getTransparentBuilding(), nullptr);
    heroAt(20); // would restore the destroyed entity
    heroAt(0);
    // With B forgotten, A can become see-through again.
    EXPECT_EQ(look(a_), "Brick_transparent 100");
}

TEST(SceneRestart, DeletingEveryObjectLeavesTheSceneAsItWas)
{
    ComponentScene scene({"Movement", "Physics", "Camera", "Health", "SceneNode", "Mesh"});
    Ogre::SceneNode* root = scene.sceneManager()->getRootSceneNode();
    // Taken before any object exists, so each round can be checked against the empty scene.
    const auto rootChildren = root->numChildren();
    // A second round shows that the scene left by deleteAllObjects can be filled and emptied
    // again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 3; ++i) {
            GameObject* object = scene.prepare(Ogre::Vector3(float(i), 0, 0), Ogre::Vector3(0.5f, 1, 0.5f),
                                               COLLISION_ENEMYSOFT, COLLISION_STATIC);
            object->setAttribute(AttrPhysicsNeedsCharacterController, true, false);
            object->setAttribute(AttrIsInterestedOfNearestGameObjects, true, false);
            object->setAttribute(AttrAvoidBeamEnabled, true, false);
            object->setAttribute(AttrObjectType, 1, false);
            scene.registerTo(object, {"SceneNode", "Mesh", "Movement", "Physics", "Camera", "Health"});
        }
        scene.frames(3);
        // The canvas holds one entry per object after the frames, and must be emptied by the
        // deletion.
        EXPECT_EQ(GUIManager::getSingleton().getFloatingTextCanvas()->size(), 3u);
        ObjectManager::getSingleton().deleteAllObjects();
        EXPECT_EQ(GUIManager::getSingleton().getFloatingTextCanvas()->size(), 0u);
        EXPECT_EQ(PhysicsComponent::getWorld()->getNumCollisionObjects(), 1); // the ground
        EXPECT_EQ(root->numChildren(), rootChildren);
        // No entities and no cameras may outlive their objects.
        EXPECT_FALSE(scene.sceneManager()->getMovableObjectIterator("Entity").hasMoreElements());
        EXPECT_TRUE(scene.sceneManager()->getCameras().empty());
    }
}

TEST(SceneNodes, ABodyFallingThroughTheFloorLeavesTheWorldAndIsDeleted)
{
    ComponentScene scene({"Physics", "SceneNode", "Mesh"});
    scene.create()->setAttribute(AttrPosition, Ogre::Vector3::ZERO, false); // the hero
    // A collision mask of 0 lets the crate pass through the ground and fall once given mass.
    GameObject* crate = scene.prepare(Ogre::Vector3(3, 0, 0), Ogre::Vector3(0.5f), COLLISION_PROP, 0);
    crate->setAttribute(AttrPhysicsMass, 1.0f, false);
    crate->setAttribute(AttrTooltipText, std::string("Crate"), false);
    scene.registerTo(crate, {"SceneNode", "Mesh", "Physics"});
    const int id = crate->getID();
    // Up to 240 frames, stopping as soon as the crate is gone.
    for (int i = 0; i < 240 && ObjectManager::getSingleton().findObject(id); ++i)
        scene.frame();
    EXPECT_EQ(ObjectManager::getSingleton().findObject(id), nullptr);
    EXPECT_TRUE(scene.ogre().gameLog().contains("Deleted object Crate(ID 1) due to exceeding world limits."));
    // The crate is deleted just past the -5 floor of the limits, so its logged position starts
    // with x 3 and y -5.
    EXPECT_TRUE(scene.ogre().gameLog().containsText("Position on deletion was: 3 -5."));
    // The crate's body left the physics world, leaving only the ground.
    EXPECT_EQ(PhysicsComponent::getWorld()->getNumCollisionObjects(), 1);
}
