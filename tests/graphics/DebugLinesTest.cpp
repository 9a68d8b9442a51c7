/*
 * Checks the debug drawing helpers (circles, line lists, single lines and their materials) against
 * a headless Ogre by reading back the vertex and index buffers of each returned manual object. The
 * fixture installs the headless scene manager as the global one, which the helpers draw into
 * without being passed it. The tests depend on creation order, because circles and lines take
 * numbered names and materials from counters that keep counting across calls.
 */
#include "core/GlobalSceneManager.h"
#include "graphics/DebugLines.h"
#include "tests/support/HeadlessOgre.h"

#include <Ogre.h>
#include <gtest/gtest.h>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::HeadlessOgre;

namespace {

// The raw contents of one manual object's first section: positions, optional indices and the
// primitive type.
struct Geometry {
    std::vector<Ogre::Vector3> vertices;
    std::vector<unsigned> indices;
    Ogre::RenderOperation::OperationType type;
};

// Copies vertex buffer 0 to memory and takes the first three floats of each vertex, stepping by
// the buffer's vertex size; the indices are filled only when the operation uses an index buffer.
Geometry geometryOf(Ogre::ManualObject* object)
{
    Geometry g;
    Ogre::RenderOperation op;
    object->getSection(0)->getRenderOperation(op);
    g.type = op.operationType;
    const auto& buffer = op.vertexData->vertexBufferBinding->getBuffer(0);
    std::vector<unsigned char> bytes(buffer->getSizeInBytes());
    buffer->readData(0, bytes.size(), bytes.data());
    for (size_t v = 0; v < op.vertexData->vertexCount; ++v) {
        const float* p = reinterpret_cast<const float*>(bytes.data() + v * buffer->getVertexSize());
        g.vertices.emplace_back(p[0], p[1], p[2]);
    }
    if (op.useIndexes) {
        std::vector<Ogre::uint16> indices(op.indexData->indexCount);
        // The indices are read as 16-bit values, two bytes each.
        op.indexData->indexBuffer->readData(0, indices.size() * 2, indices.data());
        g.indices.assign(indices.begin(), indices.end());
    }
    return g;
}

// The number that follows the prefix in a name, for example 12 from "Circle12"; std::stoi throws
// if no number follows.
int suffixOf(const std::string& name, const std::string& prefix)
{
    return std::stoi(name.substr(prefix.size()));
}

// The drawing helpers need a global scene manager, so TearDown sets it back to null once the
// headless Ogre is done.
struct DebugLinesTest : ::testing::Test {
    HeadlessOgre ogre;
    void SetUp() override { setGlobalSceneManager(ogre.sceneManager()); }
    void TearDown() override { setGlobalSceneManager(nullptr); }
};

} // namespace

TEST_F(DebugLinesTest, CircleHasSeventyVerticesAndClosesAtTheFirst)
{
    Ogre::ManualObject* circle = drawCircle(1, 2, 3, 5, Ogre::ColourValue::Green);
    const Geometry g = geometryOf(circle);
    EXPECT_EQ(g.type, Ogre::RenderOperation::OT_LINE_STRIP);
    ASSERT_EQ(g.vertices.size(), 70u);
    // The 71st index is 0, so the strip runs back to the first vertex and the circle closes.
    ASSERT_EQ(g.indices.size(), 71u);
    for (unsigned i = 0; i < 70; ++i)
        EXPECT_EQ(g.indices[i], i);
    EXPECT_EQ(g.indices[70], 0u);
    // Vertex 0 lies at the centre plus the radius along X, (1 + 5, 2, 3); the circle lies in the
    // XZ plane at y = 2.
    EXPECT_TRUE(g.vertices[0].positionEquals(Ogre::Vector3(6, 2, 3), 1e-5f));
    // A quarter of the way round: angle 17.5 * pi / 35 lies between vertices 17 and 18.
    float angle = 0;
    // The angle is built as a running float sum of 69 steps of pi / 35, not as one product.
    for (int i = 0; i < 69; ++i)
        angle += Ogre::Math::PI / 35.0f;
    EXPECT_TRUE(g.vertices[69].positionEquals(
        Ogre::Vector3(1 + 5 * std::cos(angle), 2, 3 + 5 * std::sin(angle)), 1e-5f));
    for (const Ogre::Vector3& v : g.vertices)
        EXPECT_NEAR(v.distance(Ogre::Vector3(1, 2, 3)), 5.0f, 1e-4f);

    // Its own material in "ManualLines", in the drawing's colour.
    const int n = suffixOf(circle->getName(), "Circle");
    // The circle's number also names its material, so "Circle7" uses "CircleMaterial7".
    const std::string materialName = "CircleMaterial" + std::to_string(n);
    EXPECT_EQ(circle->getSection(0)->getMaterialName(), materialName);
    Ogre::MaterialPtr material =
        Ogre::MaterialManager::getSingleton().getByName(materialName, "ManualLines");
    ASSERT_TRUE(material);
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    EXPECT_EQ(pass->getDiffuse(), Ogre::ColourValue::Green);
    EXPECT_EQ(pass->getAmbient(), Ogre::ColourValue::Green);
    EXPECT_EQ(pass->getSelfIllumination(), Ogre::ColourValue::Green);
    EXPECT_FALSE(material->getReceiveShadows());
}

TEST_F(DebugLinesTest, CircleOfRadiusZeroIsOnePoint)
{
    const Geometry g = geometryOf(drawCircle(4, 5, 6, 0, Ogre::ColourValue::White));
    // With radius 0, all 70 vertices fall on the centre.
    ASSERT_EQ(g.vertices.size(), 70u);
    for (const Ogre::Vector3& v : g.vertices)
        EXPECT_EQ(v, Ogre::Vector3(4, 5, 6));
}

TEST_F(DebugLinesTest, LinesPairConsecutivePoints)
{
    const Ogre::Vector3 p0(0, 0, 0), p1(1, 0, 0), p2(1, 0, 1);
    Ogre::ManualObject* circle = drawCircle(0, 0, 0, 1, Ogre::ColourValue::Red);
    Ogre::ManualObject* lines = drawLines({p0, p1, p2}, Ogre::ColourValue::Red);
    const int n = suffixOf(lines->getName(), "Line");
    // Circles and lines share one counter, so the line drawn right after a circle gets the next
    // number.
    EXPECT_EQ(n, suffixOf(circle->getName(), "Circle") + 1);
    EXPECT_EQ(lines->getSection(0)->getMaterialName(), "LineMaterial" + std::to_string(n));

    struct Case {
        std::vector<Ogre::Vector3> points;
        std::vector<Ogre::Vector3> vertices;
    };
    // Each pair of consecutive points becomes its own two-vertex segment, so inner points appear
    // twice; a single point gives one vertex.
    const Case cases[] = {
        {{p0, p1, p2}, {p0, p1, p1, p2}},
        {{p0, p1}, {p0, p1}},
        {{p2}, {p2}},
    };
    for (const Case& c : cases) {
        const Geometry g = geometryOf(drawLines(c.points, Ogre::ColourValue::Red));
        EXPECT_EQ(g.type, Ogre::RenderOperation::OT_LINE_LIST);
        EXPECT_EQ(g.vertices, c.vertices);
    }
    Ogre::ManualObject* line = drawLine(p1, p2, Ogre::ColourValue::Blue);
    EXPECT_EQ(geometryOf(line).vertices, (std::vector<Ogre::Vector3>{p1, p2}));
    // The three drawLines calls in the cases take n + 1 to n + 3, so drawLine, which uses the same
    // "Line" counter, gets n + 4.
    EXPECT_EQ(suffixOf(line->getName(), "Line"), n + 4);
}

TEST_F(DebugLinesTest, DestroyingTheDrawingMaterialsLeavesNoneAndDrawingGoesOn)
{
    Ogre::SceneManager* scene = ogre.sceneManager();
    Ogre::ManualObject* circle = drawCircle(0, 0, 0, 1, Ogre::ColourValue::Red);
    Ogre::ManualObject* line = drawLine(Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_X, Ogre::ColourValue::Blue);
    const std::string circleMaterial = circle->getSection(0)->getMaterialName();
    const std::string lineMaterial = line->getSection(0)->getMaterialName();
    // The manual objects are destroyed before destroyDrawingMaterials, so no object still refers
    // to the materials it removes.
    scene->destroyManualObject(circle);
    scene->destroyManualObject(line);
    destroyDrawingMaterials();
    auto& materials = Ogre::MaterialManager::getSingleton();
    EXPECT_FALSE(materials.getByName(circleMaterial, "ManualLines"));
    EXPECT_FALSE(materials.getByName(lineMaterial, "ManualLines"));

    // A new drawing after the clean-up makes its material again in "ManualLines".
    Ogre::ManualObject* next = drawCircle(0, 0, 0, 1, Ogre::ColourValue::Red);
    EXPECT_TRUE(materials.getByName(next->getSection(0)->getMaterialName(), "ManualLines"));
}
