/*
 * Checks the light meshes and the point light's state against exact numbers. buildSphere and
 * buildFullScreenQuad fill a RenderOperation whose buffers are read back through positions() and
 * indices(), and each test hands the operation to releaseGeometry when done. Every test makes a
 * HeadlessOgre first, because the buffers and the scene objects need Ogre running. The PointLight
 * test follows the permutation bits, bounding radius and squared view depth as its setters and its
 * geometry change.
 */
#include "graphics/LightGeometry.h"
#include "graphics/LightMaterialGenerator.h"
#include "graphics/PointLight.h"
#include "tests/support/HeadlessOgre.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::HeadlessOgre;

namespace {

// Reads vertexCount × 3 floats from the start of vertex buffer 0, so it assumes that buffer holds
// nothing but a packed x, y, z position per vertex.
std::vector<float> positions(const Ogre::RenderOperation& op)
{
    const auto& buffer = op.vertexData->vertexBufferBinding->getBuffer(0);
    std::vector<float> values(op.vertexData->vertexCount * 3);
    buffer->readData(0, values.size() * sizeof(float), values.data());
    return values;
}

// Reads indexCount 16-bit indices at two bytes each, so it suits only a 16-bit index buffer.
std::vector<Ogre::uint16> indices(const Ogre::RenderOperation& op)
{
    std::vector<Ogre::uint16> values(op.indexData->indexCount);
    op.indexData->indexBuffer->readData(0, values.size() * 2, values.data());
    return values;
}

} // namespace

TEST(LightGeometry, SphereVerticesAndIndices)
{
    HeadlessOgre ogre;
    Ogre::RenderOperation op;
    buildSphere(op, 2.0f, 8, 8);
    EXPECT_EQ(op.operationType, Ogre::RenderOperation::OT_TRIANGLE_LIST);
    // 81 vertices are 9 rings of 9: ring 4, segment 2 sits at index 4 × 9 + 2 below, so each ring
    // of 8 segments repeats its first vertex at the seam. The 432 indices make 144 triangles.
    ASSERT_EQ(op.vertexData->vertexCount, 81u);
    ASSERT_EQ(op.indexData->indexCount, 432u);
    std::vector<float> p = positions(op);
    // Ring 0 is the top pole, ring 8 the bottom one; every vertex lies on one
    // sphere, a little beyond the radius.
    const float outer = Ogre::Vector3(p[0], p[1], p[2]).length();
    EXPECT_GT(outer, 2.0f);
    EXPECT_LT(outer, 2.0f * 1.15f);
    // Vertex 0 is the top pole, so its y alone equals the outer radius. Vertex 80, the last one,
    // is the bottom pole at minus that radius.
    EXPECT_NEAR(p[1], outer, 1e-5f);
    EXPECT_NEAR(p[80 * 3 + 1], -outer, 1e-5f);
    for (size_t v = 0; v < 81; ++v)
        EXPECT_NEAR(Ogre::Vector3(p[3 * v], p[3 * v + 1], p[3 * v + 2]).length(), outer, 1e-5f);
    // Ring 4, segment 2 (azimuth pi/2): (r, 0, 0).
    const size_t v = 4 * 9 + 2;
    // Segment 2 of 8 is 2 × 2π/8 = π/2 round the axis, and ring 4 of 8 is the equator, so x
    // carries the whole radius and z is 0.
    EXPECT_NEAR(p[3 * v], outer, 1e-5f);
    EXPECT_NEAR(p[3 * v + 2], 0.0f, 1e-5f);

    std::vector<Ogre::uint16> i = indices(op);
    // The first four index triples fix the winding and the order in which the triangles between
    // ring 0 and ring 1 are emitted.
    const std::vector<Ogre::uint16> first = {9, 0, 8, 9, 1, 0, 10, 1, 9, 10, 2, 1};
    EXPECT_EQ(std::vector<Ogre::uint16>(i.begin(), i.begin() + 12), first);
    // The largest index is the last vertex, so no triangle points past the vertex buffer.
    EXPECT_EQ(*std::max_element(i.begin(), i.end()), 80);
    releaseGeometry(op);
}

// Mended: the faces cut inside the sphere, so a light's pool ended in a
// polygon short of its radius. No face comes nearer the centre than the
// radius, for every tessellation, and the nearest one touches it.
TEST(LightGeometry, EveryFaceOfTheSphereLiesAtOrBeyondTheRadius)
{
    HeadlessOgre ogre;
    // Each tuple is radius, rings, segments, and one of them uses unequal counts of 6 rings by 10
    // segments.
    for (auto [radius, rings, segments] : {std::tuple{1.0f, 8, 8}, {4.0f, 8, 8}, {60.0f, 6, 10}, {5.0f, 16, 16}}) {
        SCOPED_TRACE(std::to_string(rings) + " x " + std::to_string(segments));
        Ogre::RenderOperation op;
        buildSphere(op, radius, rings, segments);
        const std::vector<float> p = positions(op);
        const std::vector<Ogre::uint16> i = indices(op);
        auto at = [&](Ogre::uint16 index) { return Ogre::Vector3(p[3 * index], p[3 * index + 1], p[3 * index + 2]); };
        float nearest = 1e30f;
        // For each triangle, the distance from the centre to its plane is |n̂ · a|. Here n̂ is the
        // unit normal taken from the cross product of two edges, and a is any corner.
        for (size_t t = 0; t + 2 < i.size(); t += 3) {
            Ogre::Vector3 normal = (at(i[t + 1]) - at(i[t])).crossProduct(at(i[t + 2]) - at(i[t]));
            // At a pole two corners of a triangle coincide, so the cross product is near zero and
            // has no direction that could be normalised.
            if (normal.length() < 1e-4f)
                continue; // the pole's faces of no area
            nearest = std::min(nearest, std::abs(normal.normalisedCopy().dotProduct(at(i[t]))));
        }
        // The lower bound keeps every face at or beyond the radius. The upper bound, with its
        // looser 1e-4 tolerance, requires the nearest face to actually touch the radius rather
        // than sit well outside it.
        EXPECT_GE(nearest, radius * (1 - 1e-5f));
        EXPECT_LE(nearest, radius * (1 + 1e-4f));
        releaseGeometry(op);
    }
}

TEST(LightGeometry, FullScreenQuad)
{
    HeadlessOgre ogre;
    Ogre::RenderOperation op;
    buildFullScreenQuad(op);
    EXPECT_EQ(op.operationType, Ogre::RenderOperation::OT_TRIANGLE_STRIP);
    EXPECT_FALSE(op.useIndexes);
    // Four clip-space corners at z = -1 in strip order: top-left, bottom-left, top-right,
    // bottom-right. Their two triangles cover -1 to 1 on both axes.
    const std::vector<float> expected = {-1, 1, -1, -1, -1, -1, 1, 1, -1, 1, -1, -1};
    EXPECT_EQ(positions(op), expected);
    releaseGeometry(op);
}

TEST(PointLight, PermutationBitsFollowTheSetters)
{
    HeadlessOgre ogre;
    PointLight light(nullptr, 1, false);
    // Custom parameter 3 carries the attenuation as (constant, linear, quadratic, 0). The default
    // (1, 0, 0) is the unattenuated state.
    EXPECT_EQ(light.getPermutation(), 0u);
    EXPECT_EQ(light.getRenderQueueGroup(), 24);
    EXPECT_EQ(light.getBoundingRadius(), 1.0f);
    EXPECT_EQ(light.getCustomParameter(3), Ogre::Vector4(1, 0, 0, 0));

    // Any non-black specular, even 0.01 in blue alone, sets MI_SPECULAR, and black clears it
    // again.
    light.setSpecularColour(Ogre::ColourValue(0, 0, 0.01f, 1));
    EXPECT_EQ(light.getPermutation(), unsigned(LightMaterialGenerator::MI_SPECULAR));
    light.setSpecularColour(Ogre::ColourValue(0, 0, 0, 1));
    EXPECT_EQ(light.getPermutation(), 0u);

    // A negative linear term is accepted and passed unchanged into parameter 3.
    light.setAttenuation(0, -0.5f, 1.6f);
    EXPECT_EQ(light.getPermutation(), unsigned(LightMaterialGenerator::MI_ATTENUATED));
    EXPECT_EQ(light.getCustomParameter(3), Ogre::Vector4(0, -0.5f, 1.6f, 0));
    // Going back to (1, 0, 0) clears MI_ATTENUATED, so the bit follows the values rather than
    // whether the setter was called.
    light.setAttenuation(1, 0, 0);
    EXPECT_EQ(light.getPermutation(), 0u);

    // Sphere to quad: depth sort 0 and the Quad bit.
    Ogre::SceneManager* sm = ogre.sceneManager();
    Ogre::Camera* camera = sm->createCamera("Camera");
    sm->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0, 0, 10))->attachObject(camera);
    Ogre::SceneNode* node = sm->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(3, 0, 0));
    node->attachObject(&light);
    // Updates the derived transforms, so the light and the camera report world positions before
    // depth is asked.
    sm->getRootSceneNode()->_update(true, false);
    // Camera at (0, 0, 10), light at (3, 0, 0): 3² + 10² = 109.
    EXPECT_FLOAT_EQ(light.getSquaredViewDepth(camera), 109.0f);
    // Switching to the quad replaces the sphere's bits with MI_QUAD alone. Switching back restores
    // the sphere at the new radius of 5.
    light.setGeometry(5, true);
    EXPECT_EQ(light.getPermutation(), unsigned(LightMaterialGenerator::MI_QUAD));
    EXPECT_EQ(light.getSquaredViewDepth(camera), 0.0f);
    EXPECT_EQ(light.getBoundingRadius(), 15000.0f);
    light.setGeometry(5, false);
    EXPECT_EQ(light.getPermutation(), 0u);
    EXPECT_EQ(light.getBoundingRadius(), 5.0f);
    // The light lives on this test's stack and is destroyed before the scene manager, so the node
    // must drop its pointer to the light first.
    node->detachAllObjects();
}
