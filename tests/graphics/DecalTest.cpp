/*
 * Tests the decal manager's limit, numbering and clearing, a single decal's placement and mesh,
 * and a decal drawn in a deferred scene. Each decal's number is read back from the name of its
 * scene node. The manager tests build a headless Ogre first and a DecalGuard after it, so the
 * manager singleton is destroyed while the scene manager still exists.
 */
#include "graphics/DecalManager.h"
#include "graphics/DeferredShadingSystem.h"
#include "graphics/MeshDecal.h"
#include "tests/support/DeferredScene.h"
#include "tests/support/HeadlessOgre.h"

#include <Ogre.h>
#include <gtest/gtest.h>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

// Its destructor runs at the end of the enclosing scope, in reverse order of declaration, so it
// runs before any Ogre object declared earlier in that scope is destroyed.
struct DecalGuard {
    ~DecalGuard() { DecalManager::destroySingleton(); }
};

// Strips the "DecalNode" prefix and parses the rest, so "DecalNode42" gives 42; std::stoi throws
// if what is left does not start with a number.
int numberOf(const MeshDecal* decal)
{
    return std::stoi(decal->getSceneNode()->getName().substr(std::string("DecalNode").size()));
}

// The wrap the test expects: numbers run from 1 to 100, so 99 gives 100 and 100 gives 1.
int nextNumber(int number) { return number % 100 + 1; }

} // namespace

TEST(DecalManager, HundredthDecalDropsTheFirst)
{
    HeadlessOgre ogre;
    Ogre::SceneManager* sm = ogre.sceneManager();
    DecalGuard guard;
    DecalManager* manager = &DecalManager::getSingleton();
    for (int i = 0; i < 99; ++i)
        manager->createDecal("Decal", 1, 1, Ogre::Vector3(float(i), 0, 0), Ogre::Quaternion());
    ASSERT_EQ(manager->getDecals().size(), 99u);
    // The numbers are read from the nodes rather than assumed to start at 1.
    const int first = numberOf(manager->getDecals().front());
    const int second = numberOf(manager->getDecals()[1]);

    // This is the hundredth creation, so the oldest decal is dropped to keep the count at 99.
    manager->createDecal("Decal", 1, 1, Ogre::Vector3(99, 0, 0), Ogre::Quaternion());
    ASSERT_EQ(manager->getDecals().size(), 99u);
    EXPECT_EQ(numberOf(manager->getDecals().front()), second);
    // The dropped decal's manual object and scene node must both be gone from the scene manager.
    EXPECT_FALSE(sm->hasManualObject("MeshDecal" + std::to_string(first)));
    EXPECT_FALSE(sm->hasSceneNode("DecalNode" + std::to_string(first)));

    // The numbers go round: the dropped decal's number is the next one used.
    for (int i = 0; i < 2; ++i)
        manager->createDecal("Decal", 1, 1, Ogre::Vector3::ZERO, Ogre::Quaternion());
    // If first is 1, the hundredth decal got 100, and these two get 1 and 2, dropping decals 2 and
    // 3, so "MeshDecal1" exists again.
    EXPECT_EQ(manager->getDecals().size(), 99u);
    EXPECT_TRUE(sm->hasManualObject("MeshDecal" + std::to_string(first)));

    // Clearing must remove every decal's objects from the scene manager as well as empty the list.
    manager->clear();
    EXPECT_TRUE(manager->getDecals().empty());
    EXPECT_FALSE(sm->hasManualObject("MeshDecal" + std::to_string(first)));
    // Clearing keeps the numbering going.
    manager->createDecal("Decal", 1, 1, Ogre::Vector3::ZERO, Ogre::Quaternion());
    // The last decal created got nextNumber(first), so the next one is expected to get
    // nextNumber(nextNumber(first)): 3 when first is 1.
    EXPECT_EQ(numberOf(manager->getDecals().front()), nextNumber(nextNumber(first)));
}

TEST(MeshDecal, QuadLiesJustAboveTheGround)
{
    HeadlessOgre ogre;
    ogre.sceneManager();
    const Ogre::Quaternion turn(Ogre::Degree(30), Ogre::Vector3::UNIT_Y);
    MeshDecal decal("Decal", 2.7f, 4.0f, Ogre::Vector3(10, 3.5f, -5), turn);
    const int k = numberOf(&decal);
    EXPECT_EQ(decal.getManualObject()->getName(), "MeshDecal" + std::to_string(k));
    EXPECT_EQ(decal.getManualObject()->getRenderQueueGroup(), 100);
    Ogre::SceneNode* node = decal.getSceneNode();
    EXPECT_EQ(node->getParentSceneNode(), ogre.sceneManager()->getRootSceneNode());
    // The given height of 3.5 is not used: the node's y is the decal's number times 0.002, so
    // decal 5 sits at 0.01.
    EXPECT_EQ(node->getPosition(), Ogre::Vector3(10, k * 0.002f, -5));
    EXPECT_TRUE(node->getOrientation().equals(turn, Ogre::Radian(1e-6f)));

    // Vertices (i * width, 0, j * depth) with texture coordinates (i, j), quad 0 1 3 2.
    Ogre::RenderOperation op;
    decal.getManualObject()->getSection(0)->getRenderOperation(op);
    ASSERT_EQ(op.vertexData->vertexCount, 4u);
    const Ogre::VertexElement* position =
        op.vertexData->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    const Ogre::VertexElement* uv =
        op.vertexData->vertexDeclaration->findElementBySemantic(Ogre::VES_TEXTURE_COORDINATES);
    const auto& buffer = op.vertexData->vertexBufferBinding->getBuffer(0);
    std::vector<unsigned char> bytes(buffer->getSizeInBytes());
    buffer->readData(0, bytes.size(), bytes.data());
    // Each row holds x, y, z, u and v. Vertex 2i + j is (i * 2.7, 0, j * 4) with texture
    // coordinates (i, j).
    const float expected[4][5] = {
        {0, 0, 0, 0, 0}, {0, 0, 4, 0, 1}, {2.7f, 0, 0, 1, 0}, {2.7f, 0, 4, 1, 1}};
    for (int v = 0; v < 4; ++v) {
        // Both elements are read from buffer 0 as floats at their offsets, stepping by the
        // buffer's vertex size.
        const unsigned char* vertex = bytes.data() + v * buffer->getVertexSize();
        const float* p = reinterpret_cast<const float*>(vertex + position->getOffset());
        const float* t = reinterpret_cast<const float*>(vertex + uv->getOffset());
        EXPECT_EQ(Ogre::Vector3(p[0], p[1], p[2]),
                  Ogre::Vector3(expected[v][0], expected[v][1], expected[v][2]));
        EXPECT_EQ(Ogre::Vector2(t[0], t[1]), Ogre::Vector2(expected[v][3], expected[v][4]));
    }
    std::vector<Ogre::uint16> indices(op.indexData->indexCount);
    // The indices are 16-bit, two bytes each, and form the two triangles 0 1 3 and 3 2 0.
    op.indexData->indexBuffer->readData(0, indices.size() * 2, indices.data());
    EXPECT_EQ(indices, (std::vector<Ogre::uint16>{0, 1, 3, 3, 2, 0}));
}

TEST(MeshDecal, ShowsOnTheLitGround)
{
    DeferredScene scene;
    DeferredShadingSystem::getSingleton().setCamera(scene.camera());
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create("Test/Decal", "General");
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    pass->setAmbient(0, 0, 0);
    pass->setDiffuse(0, 0, 0, 1);
    // With black ambient and diffuse and yellow self-illumination, the decal shows pure yellow
    // whatever light falls on it.
    pass->setSelfIllumination(1, 1, 0);
    {
        DecalGuard guard;
        // The 20 by 20 decal at (-10, 0, -10) covers x and z from -10 to 10, so the middle of the
        // ground is inside it and (20, 0, 0) is outside.
        DecalManager::getSingleton().createDecal("Test/Decal", 20, 20,
                                                   Ogre::Vector3(-10, 0, -10), Ogre::Quaternion());
        scene.ogre().renderFrame();
        scene.ogre().renderFrame();
        scene.ogre().saveScreenshot("Decal.png");
        EXPECT_EQ(scene.pixelAt({0, 0, 0}), 0xFFFF00u);
        EXPECT_NE(scene.pixelAt({20, 0, 0}), 0xFFFF00u);
    }
    // The guard's scope has already ended, so the decal manager is gone before the shading system
    // is destroyed.
    DeferredShadingSystem::destroySingleton();
    EXPECT_EQ(scene.errors(), "");
}
