// The shipped buildings collide with the triangles of their meshes: the
// accurate shapes are read from a CPU copy of the mesh buffers, compared
// here with the mesh file read on its own.
#include "components/CollisionGroups.h"
#include "components/PhysicsComponent.h"
#include "core/Attribute.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "tests/game/GameLoopFixture.h"
#include "tests/support/LogCapture.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/Gimpact/btGImpactShape.h>
#include <OgreHardwareBuffer.h>
#include <OgreMath.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgreRay.h>
#include <OgreResourceGroupManager.h>
#include <OgreSubMesh.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::GameLoopFixture;

namespace {

using Triangle = std::array<Ogre::Vector3, 3>;

// The triangles of a mesh file in submesh order, read from a copy of the
// file of its own (kept in system memory, so nothing of the game's loading
// takes part).
std::vector<Triangle> trianglesOfMeshFile(const std::string& meshName)
{
    // The same resource group is used both to name the copy's group and to open the file.
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // A distinct name keeps this copy separate from the mesh the game loaded.
    Ogre::MeshPtr copy = Ogre::MeshManager::getSingleton().createManual(
        "file copy of " + meshName, groups.findGroupContainingResource(meshName));
    // Static buffers with a shadow copy in system memory, so the read-only locks below read that
    // copy.
    copy->setVertexBufferPolicy(Ogre::HardwareBuffer::HBU_STATIC, true);
    copy->setIndexBufferPolicy(Ogre::HardwareBuffer::HBU_STATIC, true);
    Ogre::DataStreamPtr stream = groups.openResource(meshName, groups.findGroupContainingResource(meshName));
    // Marked loaded (it has no loader: the file is read below), so that its
    // removal frees what the file made.
    copy->load();
    Ogre::MeshSerializer().importMesh(stream, copy.get());

    std::vector<Triangle> triangles;
    for (unsigned short i = 0; i < copy->getNumSubMeshes(); ++i) {
        Ogre::SubMesh* sub = copy->getSubMesh(i);
        EXPECT_EQ(sub->operationType, Ogre::RenderOperation::OT_TRIANGLE_LIST) << meshName;
        // A submesh uses either the mesh's shared vertex data or its own.
        const Ogre::VertexData* data = sub->useSharedVertices ? copy->sharedVertexData : sub->vertexData;
        const Ogre::VertexElement* position =
            data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
        Ogre::HardwareVertexBufferSharedPtr vertices =
            data->vertexBufferBinding->getBuffer(position->getSource());
        const auto* base = static_cast<const unsigned char*>(vertices->lock(Ogre::HardwareBuffer::HBL_READ_ONLY));
        auto vertexAt = [&](size_t index) {
            // The byte offset is (vertexStart + index) × vertex size; for example, start 0, index
            // 5 and size 32 give byte 160. The element's own offset is added next.
            const unsigned char* at = base + (data->vertexStart + index) * vertices->getVertexSize();
            float* xyz = nullptr;
            position->baseVertexPointerToElement(const_cast<unsigned char*>(at), &xyz);
            return Ogre::Vector3(xyz[0], xyz[1], xyz[2]);
        };
        Ogre::HardwareIndexBufferSharedPtr indices = sub->indexData->indexBuffer;
        const auto* indexBase = static_cast<const unsigned char*>(indices->lock(Ogre::HardwareBuffer::HBL_READ_ONLY));
        // Index buffers hold either 16-bit or 32-bit indices, and indexStart shifts every read.
        const bool wide = indices->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
        auto indexAt = [&](size_t n) -> size_t {
            n += sub->indexData->indexStart;
            return wide ? reinterpret_cast<const Ogre::uint32*>(indexBase)[n]
                        : reinterpret_cast<const Ogre::uint16*>(indexBase)[n];
        };
        // Only whole triangles are read: with 7 indices, n is 0 and then 3, giving 2 triangles,
        // and the last index is ignored.
        for (size_t n = 0; n + 3 <= sub->indexData->indexCount; n += 3)
            triangles.push_back({vertexAt(indexAt(n)), vertexAt(indexAt(n + 1)), vertexAt(indexAt(n + 2))});
        indices->unlock();
        vertices->unlock();
    }
    // Removing the copy frees what the import created.
    Ogre::MeshManager::getSingleton().remove(copy);
    return triangles;
}

// Every triangle Bullet is handed by the shape's mesh interface.
struct TriangleCollector : btInternalTriangleIndexCallback
{
    // Triangles are kept in the order Bullet hands them over, which the test compares against file
    // order.
    void internalProcessTriangleIndex(btVector3* triangle, int, int) override
    {
        Triangle t;
        for (int i = 0; i < 3; ++i)
            t[i] = Ogre::Vector3(triangle[i].x(), triangle[i].y(), triangle[i].z());
        triangles.push_back(t);
    }
    std::vector<Triangle> triangles;
};

class BuildingShape : public ::testing::Test
{
protected:
    BuildingShape()
    {
        game_.setFrameSeconds(0.016f);
        // Plays to the running level so that the level's objects exist.
        game_.playUntilRunning();
    }

    // The shipped level's first house: "Red house", house_a.mesh at
    // (-30, 0, -25), not turned.
    GameObject* redHouse()
    {
        ObjectManager& objects = ObjectManager::getSingleton();
        for (int id : objects.getObjectIds()) {
            GameObject* object = objects.findObject(id);
            if (!object || !object->attributeExists(AttrMeshGroup) || !object->attributeExists(AttrPosition) ||
                object->getAttribute<std::string>(AttrMeshGroup) != "building")
                continue;
            const Ogre::Vector3 at = object->getAttribute<Ogre::Vector3>(AttrPosition);
            // Matches x = -30 and z = -25 within 0.01; y is not checked.
            if (std::abs(at.x + 30) < 0.01f && std::abs(at.z + 25) < 0.01f)
                return object;
        }
        return nullptr;
    }

    // A building collides through its collision-shape companion: the object
    // whose physics parent it is.
    static GameObject* shapeOf(GameObject* building)
    {
        ObjectManager& objects = ObjectManager::getSingleton();
        for (int id : objects.getObjectIds()) {
            GameObject* object = objects.findObject(id);
            // Returns the first object whose physics parent is the building and which has a
            // collision object.
            if (object && object->attributeExists(AttrPhysicsParentObject) &&
                object->getAttribute<GameObject*>(AttrPhysicsParentObject) == building &&
                object->attributeExists(AttrPhysicsCollisionObject))
                return object;
        }
        return nullptr;
    }

    GameLoopFixture game_;
};

} // namespace

TEST_F(BuildingShape, TheShippedBuildingsLoadTheirMeshesReadableForTheirShapes)
{
    for (const std::string& line : game_.gameLog().lines())
        EXPECT_EQ(line.find("MeshStrider: entity without"), std::string::npos) << line;
    GameObject* house = redHouse();
    ASSERT_NE(house, nullptr);
    Ogre::Entity* entity = house->getAttribute<Ogre::Entity*>(AttrEntity);
    ASSERT_NE(entity, nullptr);
    // Shadowed buffers are the CPU copy that the shape's triangles are read from.
    EXPECT_TRUE(entity->getMesh()->isVertexBufferShadowed());
    EXPECT_TRUE(entity->getMesh()->isIndexBufferShadowed());
}

TEST_F(BuildingShape, AHousesShapeHoldsTheTrianglesOfItsMeshFile)
{
    GameObject* house = redHouse();
    ASSERT_NE(house, nullptr);
    ASSERT_EQ(house->getAttribute<std::string>(AttrMeshName), "house_a.mesh");
    GameObject* shapeObject = shapeOf(house);
    ASSERT_NE(shapeObject, nullptr);
    const std::string shapeMesh = shapeObject->getAttribute<std::string>(AttrMeshName);
    auto* body = shapeObject->getAttribute<btCollisionObject*>(AttrPhysicsCollisionObject);
    // The type is checked before the static_cast below depends on it.
    ASSERT_EQ(body->getCollisionShape()->getShapeType(), GIMPACT_SHAPE_PROXYTYPE);
    auto* shape = static_cast<btGImpactMeshShape*>(body->getCollisionShape());

    const std::vector<Triangle> expected = trianglesOfMeshFile(shapeMesh);
    // A box is 6 faces of 2 triangles each.
    ASSERT_GE(expected.size(), 12u) << "a closed shape has at least a box's triangles";
    TriangleCollector collector;
    // Limits of ±1e30 let every triangle through the bounds filter.
    const btVector3 everywhere(1e30f, 1e30f, 1e30f);
    shape->getMeshInterface()->InternalProcessAllTriangles(&collector, -everywhere, everywhere);
    ASSERT_EQ(collector.triangles.size(), expected.size());
    // Counts every differing corner rather than stopping at the first one.
    size_t different = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        for (int corner = 0; corner < 3; ++corner)
            if (!collector.triangles[i][corner].positionEquals(expected[i][corner], 1e-5f))
                ++different;
    EXPECT_EQ(different, 0u);
}

// Rays at the house from outside, level with its walls: the house's own shape
// is hit where the ray first meets a triangle of the mesh file, and the game's
// ray test names the house.
TEST_F(BuildingShape, RaysAtAHousesWallsHitItWhereTheMeshIs)
{
    GameObject* house = redHouse();
    ASSERT_NE(house, nullptr);
    GameObject* shapeObject = shapeOf(house);
    ASSERT_NE(shapeObject, nullptr);
    auto* body = shapeObject->getAttribute<btCollisionObject*>(AttrPhysicsCollisionObject);
    const std::vector<Triangle> triangles =
        trianglesOfMeshFile(shapeObject->getAttribute<std::string>(AttrMeshName));
    Ogre::AxisAlignedBox bounds;
    for (const Triangle& t : triangles)
        for (const Ogre::Vector3& corner : t)
            bounds.merge(corner);
    const Ogre::Vector3 centre = bounds.getCenter();
    // Bounds are in mesh space; the rays run at 30% of the height up from the bottom. For example,
    // a size of (10, 6, 10) puts them 1.8 above the minimum.
    const float height = bounds.getMinimum().y + bounds.getSize().y * 0.3f;
    // The diagonal length, so a start point this far from the centre lies outside the mesh.
    const float reach = bounds.getSize().length();
    const btTransform& place = body->getWorldTransform();
    const Ogre::Vector3 housePosition = house->getAttribute<Ogre::Vector3>(AttrPosition);
    // The body sits at the house's position, so adding that position moves the mesh-space rays
    // into the world.
    ASSERT_TRUE(Ogre::Vector3(place.getOrigin().x(), place.getOrigin().y(), place.getOrigin().z())
                    .positionEquals(housePosition));

    // Four sides, each a little off the middle (a door may be there).
    const Ogre::Vector3 directions[] = {Ogre::Vector3::UNIT_X, Ogre::Vector3::NEGATIVE_UNIT_X,
                                        Ogre::Vector3::UNIT_Z, Ogre::Vector3::NEGATIVE_UNIT_Z};
    for (const Ogre::Vector3& direction : directions) {
        // Up-crossed direction gives a sideways offset; for example, UNIT_X × UNIT_Y = UNIT_Z,
        // scaled by 20% of the x size, also used for the z directions.
        const Ogre::Vector3 aside = direction.crossProduct(Ogre::Vector3::UNIT_Y) * (bounds.getSize().x * 0.2f);
        const Ogre::Vector3 from = Ogre::Vector3(centre.x, height, centre.z) - direction * reach + aside;
        // The ray runs 2 × reach, through the whole house and out the far side.
        const Ogre::Vector3 to = from + direction * (2 * reach);
        SCOPED_TRACE("towards " + std::to_string(direction.x) + "," + std::to_string(direction.z));

        // Where the mesh file's triangles are first met (the house is not turned).
        float nearest = std::numeric_limits<float>::max();
        const Ogre::Ray ray(from, direction);
        for (const Triangle& t : triangles) {
            // Both faces count, and because the direction is a unit vector, hit.second is a
            // distance.
            const auto hit = Ogre::Math::intersects(ray, t[0], t[1], t[2], true, true);
            if (hit.first && hit.second < nearest)
                nearest = hit.second;
        }
        ASSERT_LT(nearest, 2 * reach) << "the mesh has a wall on this side";

        const btVector3 worldFrom(from.x + housePosition.x, from.y + housePosition.y, from.z + housePosition.z);
        const btVector3 worldTo(to.x + housePosition.x, to.y + housePosition.y, to.z + housePosition.z);
        btCollisionWorld::ClosestRayResultCallback result(worldFrom, worldTo);
        btTransform rayFrom, rayTo;
        rayFrom.setIdentity();
        rayFrom.setOrigin(worldFrom);
        rayTo.setIdentity();
        rayTo.setOrigin(worldTo);
        // Tests only this body against the ray, not the whole collision world.
        btCollisionWorld::rayTestSingle(rayFrom, rayTo, body, body->getCollisionShape(), place, result);
        ASSERT_TRUE(result.hasHit());
        // The hit fraction times the ray length 2 × reach gives the hit distance, which must match
        // the mesh file's distance within 0.01.
        EXPECT_NEAR(result.m_closestHitFraction * 2 * reach, nearest, 0.01f);

        const Ogre::Vector3 worldStart = from + housePosition;
        // Only what stands for good: no hero, enemy, prop, item or door in the way.
        const int moving = COLLISION_HERO | COLLISION_ENEMYSOFT | COLLISION_ENEMYHARD | COLLISION_PROP |
                           COLLISION_ITEM | COLLISION_DOOR;
        // Starts from the same world point as the Bullet ray above.
        EXPECT_EQ(PhysicsComponent::rayTestObject(worldStart, worldStart + direction * (2 * reach), moving),
                  house);
    }
}
