/*
 * Builds a small manual Ogre mesh in a headless Ogre and checks that collectMeshGeometry flattens
 * it into one world-space vertex list and one int index list. positions makes an interleaved
 * buffer of a position plus a texture coordinate, and addTriangles fills a 16-bit or 32-bit index
 * buffer, so the collector has to step over a 20-byte stride and read both index widths. Two
 * submeshes share four vertices and a third has three of its own, and one scale, quarter turn and
 * move is traced through to the output.
 */
#include "ai/PathManager.h"
#include "tests/support/HeadlessOgre.h"

#include <Ogre.h>
#include <gtest/gtest.h>

using namespace Wyrmhollow;

namespace {

// Returns a new VertexData whose one buffer interleaves a float3 position at offset 0 with a
// float2 texture coordinate at offset 12, so each vertex is 20 bytes; the texture values are
// filler that the reader must skip.
Ogre::VertexData* positions(const std::vector<Ogre::Vector3>& points)
{
    auto* data = new Ogre::VertexData();
    data->vertexCount = points.size();
    data->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    data->vertexDeclaration->addElement(0, 12, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES);
    auto buffer = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        20, points.size(), Ogre::HardwareBuffer::HBU_STATIC, true);
    std::vector<float> raw;
    for (const auto& p : points)
        raw.insert(raw.end(), {p.x, p.y, p.z, 0.5f, 0.5f});
    buffer->writeData(0, raw.size() * sizeof(float), raw.data());
    data->vertexBufferBinding->setBinding(0, buffer);
    return data;
}

template <typename Index>
void addTriangles(Ogre::SubMesh* sub, const std::vector<Index>& indices)
{
    // The index width follows the template type: uint16_t gives 16-bit indices and any other type
    // gives 32-bit, so the submeshes can cover both widths.
    const auto type = sizeof(Index) == 2 ? Ogre::HardwareIndexBuffer::IT_16BIT
                                         : Ogre::HardwareIndexBuffer::IT_32BIT;
    sub->indexData->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
        type, indices.size(), Ogre::HardwareBuffer::HBU_STATIC, true);
    sub->indexData->indexBuffer->writeData(0, indices.size() * sizeof(Index), indices.data());
    sub->indexData->indexCount = indices.size();
}

TEST(MeshGeometryTest, SharedVerticesCountOnceAndEveryIndexWidthIsRebased)
{
    Testing::HeadlessOgre ogre;
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual("plot.mesh", "General");
    mesh->sharedVertexData = positions({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}});
    Ogre::SubMesh* first = mesh->createSubMesh();
    first->useSharedVertices = true;
    addTriangles<uint16_t>(first, {0, 1, 2});
    Ogre::SubMesh* second = mesh->createSubMesh();
    second->useSharedVertices = true;
    addTriangles<uint32_t>(second, {0, 2, 3});
    Ogre::SubMesh* own = mesh->createSubMesh();
    own->useSharedVertices = false;
    own->vertexData = positions({{5, 0, 5}, {6, 0, 5}, {6, 0, 6}});
    addTriangles<uint16_t>(own, {2, 1, 0});
    mesh->load(); // marks it loaded, so that removing it frees its parts

    size_t vertexCount = 0, indexCount = 0;
    // These sentinel entries must be gone afterwards: the size checks show that the outputs are
    // replaced, not appended to.
    std::vector<Ogre::Vector3> vertices{Ogre::Vector3(99, 99, 99)};
    std::vector<int> indices{42};
    const Ogre::Quaternion quarterTurn(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    collectMeshGeometry(*mesh, vertexCount, vertices, indexCount, indices,
                        Ogre::Vector3(10, 1, 0), quarterTurn, Ogre::Vector3(2, 2, 2));

    ASSERT_EQ(vertexCount, 7u);
    ASSERT_EQ(vertices.size(), 7u);
    EXPECT_EQ(indexCount, 9u);
    // The own submesh's indices 2, 1, 0 come back as 6, 5, 4. They are offset past the four shared
    // vertices, which are counted once although two submeshes use them.
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 0, 2, 3, 6, 5, 4}));
    // (1, 0, 0) scaled to (2, 0, 0), turned a quarter about y to (0, 0, -2),
    // moved by (10, 1, 0).
    EXPECT_TRUE(vertices[1].positionEquals(Ogre::Vector3(10, 1, -2), 1e-4f));
    // vertices[4] is the own submesh's first vertex (5, 0, 5): scaled to (10, 0, 10), turned to
    // (10, 0, -10), then moved to (20, 1, -10).
    EXPECT_TRUE(vertices[4].positionEquals(Ogre::Vector3(20, 1, -10), 1e-4f));
    // Drops the test's reference before the manager removes the resource.
    mesh.reset();
    Ogre::MeshManager::getSingleton().remove("plot.mesh", "General");
}

} // namespace
