#include "animation/AnimationComponent.h"
#include "animation/BlendManager.h"
#include "graphics/DeferredShadingSystem.h"
#include "tests/graphics/FrameEvents.h"
#include "tests/support/DeferredScene.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

// The shipped characters drawn by the deferred renderer, 25 times their size
// (about 50 units tall) in the middle of the test scene.
struct SkinnedRenderTest : ::testing::Test {
    DeferredScene scene;
    std::unique_ptr<AnimationComponent> definitions;
    std::unique_ptr<BlendManager> blend;
    Ogre::Entity* entity = nullptr;

    void SetUp() override { definitions = std::make_unique<AnimationComponent>(); }
    void TearDown() override
    {
        blend.reset();
        DeferredShadingSystem::destroySingleton();
        EXPECT_EQ(scene.errors(), "");
    }

    void place(const std::string& mesh, const std::string& skeleton)
    {
        entity = scene.sceneManager()->createEntity("Character", mesh);
        Ogre::SceneNode* node = scene.createNode(Ogre::Vector3::ZERO);
        node->setScale(25, 25, 25);
        node->attachObject(entity);
        blend = std::make_unique<BlendManager>(entity, definitions->findActor(skeleton));
    }
    // Renders two frames in the mode and returns the window's pixels.
    std::vector<unsigned> render(int mode)
    {
        DeferredShadingSystem& system = DeferredShadingSystem::getSingleton();
        system.setCamera(scene.camera());
        system.setMode(mode);
        scene.ogre().renderFrame();
        scene.ogre().renderFrame();
        Ogre::RenderWindow* window = scene.ogre().window();
        Ogre::Image image;
        image.create(Ogre::PF_BYTE_RGB, window->getWidth(), window->getHeight());
        window->copyContentsToMemory(image.getPixelBox(), image.getPixelBox());
        std::vector<unsigned> pixels;
        for (size_t y = 0; y < image.getHeight(); ++y) {
            for (size_t x = 0; x < image.getWidth(); ++x) {
                const Ogre::uint8* p = image.getData(x, y);
                pixels.push_back((unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2]);
            }
        }
        return pixels;
    }
    unsigned pixelAt(const std::vector<unsigned>& pixels, const Ogre::Vector3& world)
    {
        const Ogre::Vector2 point = scene.screenPoint(world);
        return pixels.at(size_t(point.y) * scene.ogre().window()->getWidth() + size_t(point.x));
    }
    static int differing(const std::vector<unsigned>& a, const std::vector<unsigned>& b)
    {
        int count = 0;
        for (size_t i = 0; i < a.size(); ++i)
            count += a[i] != b[i];
        return count;
    }
    void play(float seconds)
    {
        for (float t = 0; t < seconds; t += 0.05f)
            blend->update(frameOf(0.05f));
    }
};

// A vertex program that skins on the GPU with up to four bones a vertex.
const char* const GpuSkinningSource = R"(#version 120
uniform vec4 worldMatrix3x4Array[240];
uniform mat4 viewProj;
attribute vec4 blendIndices;
attribute vec4 blendWeights;
varying vec3 viewNormal;
varying float viewDepth;
varying vec2 uv;
void main()
{
    vec3 position = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        int row = int(blendIndices[i]) * 3;
        position += blendWeights[i] * vec3(dot(worldMatrix3x4Array[row], gl_Vertex),
                                           dot(worldMatrix3x4Array[row + 1], gl_Vertex),
                                           dot(worldMatrix3x4Array[row + 2], gl_Vertex));
    }
    gl_Position = viewProj * vec4(position, 1.0);
    viewNormal = gl_Normal;
    viewDepth = gl_Position.w;
    uv = gl_MultiTexCoord0.xy;
}
)";

// The zombie's albedo in the G-buffer: green above red and blue.
bool isZombieColour(unsigned p)
{
    return green(p) > red(p) + 20 && green(p) > blue(p) + 20;
}

} // namespace

TEST_F(SkinnedRenderTest, PosedCharactersAreDeformedInTheGBuffer)
{
    place("zombie.mesh", "zombie.skeleton");
    // The middle of the chest and the head of the standing zombie.
    const Ogre::Vector3 chest(0, 1.4f * 25, 0), head(0, 1.9f * 25, 0);
    for (int mode : {DeferredShadingSystem::SHOW_COLOUR, DeferredShadingSystem::SHOW_NORMALS}) {
        SCOPED_TRACE(mode);
        blend->setAnimationState("Idle");
        const std::vector<unsigned> standing = render(mode);
        if (mode == DeferredShadingSystem::SHOW_COLOUR) {
            EXPECT_TRUE(isZombieColour(pixelAt(standing, chest))) << std::hex << pixelAt(standing, chest);
            EXPECT_TRUE(isZombieColour(pixelAt(standing, head))) << std::hex << pixelAt(standing, head);
        }
        // Lying on its back: nothing of it is left where the head was.
        blend->setAnimationState("Die");
        play(2.0f);
        const std::vector<unsigned> fallen = render(mode);
        EXPECT_NE(pixelAt(fallen, head), pixelAt(standing, head));
        if (mode == DeferredShadingSystem::SHOW_COLOUR) {
            scene.ogre().saveScreenshot("ZombieFallen.png");
            EXPECT_FALSE(isZombieColour(pixelAt(fallen, head))) << std::hex << pixelAt(fallen, head);
            EXPECT_FALSE(isZombieColour(pixelAt(fallen, chest))) << std::hex << pixelAt(fallen, chest);
        }
        EXPECT_GT(differing(standing, fallen), 500);
        blend->removeAnimationState("Die");
    }
}

TEST_F(SkinnedRenderTest, MaterialsSkinningOnTheGpuAreSkinnedInTheGBufferToo)
{
    // A material whose own vertex program skins: Ogre then hands the bind
    // pose and the bone matrices to the GPU instead of skinning in software.
    Ogre::HighLevelGpuProgramPtr skinning = Ogre::HighLevelGpuProgramManager::getSingleton().createProgram(
        "Test/SkinningVs", "General", "glsl", Ogre::GPT_VERTEX_PROGRAM);
    skinning->setSource(GpuSkinningSource);
    skinning->setSkeletalAnimationIncluded(true);
    skinning->load();
    Ogre::GpuProgramParametersSharedPtr params = skinning->getDefaultParameters();
    params->setNamedAutoConstant("worldMatrix3x4Array", Ogre::GpuProgramParameters::ACT_WORLD_MATRIX_ARRAY_3x4);
    params->setNamedAutoConstant("viewProj", Ogre::GpuProgramParameters::ACT_VIEWPROJ_MATRIX);
    Ogre::MaterialPtr material =
        Ogre::MaterialManager::getSingleton().create("Test/GpuSkinned", "General");
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    pass->setVertexProgram("Test/SkinningVs");
    pass->setFragmentProgram("DeferredShading/GBuffer/ps");
    pass->setDiffuse(Ogre::ColourValue(0.35f, 0.6f, 0.25f));
    place("zombie.mesh", "zombie.skeleton");
    entity->setMaterial(material);
    ASSERT_TRUE(entity->isHardwareAnimationEnabled());

    // Poses that leave the root bone alone: drawn in the bind pose, they
    // would all look the same.
    blend->setAnimationState("Idle");
    const std::vector<unsigned> idle = render(DeferredShadingSystem::SHOW_COLOUR);
    blend->setAnimationState("Walk");
    blend->setAnimationState("Reach");
    play(0.4f);
    const std::vector<unsigned> reaching = render(DeferredShadingSystem::SHOW_COLOUR);
    scene.ogre().saveScreenshot("ZombieReachGpuSkinned.png");
    EXPECT_GT(differing(idle, reaching), 300);
}

TEST_F(SkinnedRenderTest, ScreenshotsDifferAsThePosesDo)
{
    place("hero.mesh", "hero.skeleton");
    const int lit = DeferredShadingSystem::SHOW_LIT;
    blend->setAnimationState("Run");
    const std::vector<unsigned> start = render(lit);
    scene.ogre().saveScreenshot("HeroRun0.png");
    play(0.4f); // half a stride: the legs swapped
    const std::vector<unsigned> half = render(lit);
    scene.ogre().saveScreenshot("HeroRun1.png");
    play(0.4f); // a whole stride: back where it started
    const std::vector<unsigned> whole = render(lit);
    EXPECT_GT(differing(start, half), 100);
    EXPECT_LT(differing(start, whole), differing(start, half) / 4);

    // Strafing takes over the legs at once: another pose.
    blend->setAnimationState("StrafeLeft");
    play(0.2f);
    const std::vector<unsigned> strafe = render(lit);
    scene.ogre().saveScreenshot("HeroStrafe.png");
    EXPECT_GT(differing(strafe, whole), 100);
}

TEST_F(SkinnedRenderTest, UpperBodyStateOverWalkingLegs)
{
    place("zombie.mesh", "zombie.skeleton");
    const int colour = DeferredShadingSystem::SHOW_COLOUR;
    // The arms rise to reach forward.
    blend->setAnimationState("Walk");
    const std::vector<unsigned> walking = render(colour);
    blend->setAnimationState("Reach");
    const std::vector<unsigned> reaching = render(colour);
    EXPECT_GT(differing(walking, reaching), 100);
    // The legs keep walking: the pose of the legs is the walk's, so a later
    // frame differs below the hips too.
    play(0.8f);
    const std::vector<unsigned> later = render(colour);
    int belowHips = 0;
    const Ogre::Vector2 hip = scene.screenPoint(Ogre::Vector3(0, 0.9f * 25, 0));
    const size_t width = scene.ogre().window()->getWidth();
    for (size_t i = 0; i < later.size(); ++i) {
        if (float(i / width) > hip.y && later[i] != reaching[i])
            ++belowHips;
    }
    EXPECT_GT(belowHips, 50);
}
