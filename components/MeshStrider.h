#pragma once
#include <BulletCollision/CollisionShapes/btStridingMeshInterface.h>

namespace Ogre {
class Entity;
class Mesh;
class VertexData;
} // namespace Ogre

namespace Wyrmhollow {

// Hands Bullet the triangles of an entity's mesh, one subpart per submesh,
// read from the mesh's shadow buffers (a mesh without them is logged to the
// program log at construction). Each subpart reads its own vertex data: the
// submesh's, the mesh's shared data, or for a software-skinned entity the
// skinned copy belonging to that submesh. The entity must outlive the strider.
class MeshStrider : public btStridingMeshInterface
{
public:
    explicit MeshStrider(Ogre::Entity* entity);

    void getLockedVertexIndexBase(unsigned char**, int&, PHY_ScalarType&, int&, unsigned char**,
                                  int&, int&, PHY_ScalarType&, int) override
    {
    }
    void getLockedReadOnlyVertexIndexBase(const unsigned char** vertexBase, int& numVerts,
                                          PHY_ScalarType& type, int& stride,
                                          const unsigned char** indexBase, int& indexStride,
                                          int& numFaces, PHY_ScalarType& indicesType,
                                          int subpart = 0) const override;
    void unLockVertexBase(int) override {}
    void unLockReadOnlyVertexBase(int subpart) const override;
    int getNumSubParts() const override;
    void preallocateVertices(int) override {}
    void preallocateIndices(int) override {}
    bool hasPremadeAabb() const override { return false; }
    void setPremadeAabb(const btVector3&, const btVector3&) const override {}
    void getPremadeAabb(btVector3*, btVector3*) const override {}

private:
    const Ogre::VertexData* vertexDataOf(int subpart) const;

    Ogre::Mesh* mesh_;
    Ogre::Entity* entity_;
    // Bullet's read-only lock and unlock are const.
    mutable const unsigned char* lockedVertices_ = nullptr;
    mutable const unsigned char* lockedIndices_ = nullptr;
};

} // namespace Wyrmhollow
