#include "graphics/DeferredShadingSystem.h"
#include "graphics/LightMaterialGenerator.h"
#include "graphics/LightMaterialGeneratorImpl.h"
#include "graphics/PointLight.h"
#include "tests/support/DeferredScene.h"

#include <Ogre.h>
#include <gtest/gtest.h>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

struct SystemGuard {
    ~SystemGuard() { DeferredShadingSystem::destroySingleton(); }
};

// A red sphere light of radius 60 hanging 15 units above the middle of the ground.
PointLight* addRedLight(DeferredScene& scene, const Ogre::Vector3& position = {0, 15, 0})
{
    PointLight* light = DeferredShadingSystem::getSingleton().createLight(60, false);
    light->setDiffuseColour(Ogre::ColourValue(1, 0.2f, 0.2f));
    scene.createNode(position)->attachObject(light);
    return light;
}

void render(DeferredScene& scene)
{
    scene.ogre().renderFrame();
    scene.ogre().renderFrame();
}

const Ogre::Vector3 LitPoint(0, 0, 0);      // under the light
const Ogre::Vector3 UnlitPoint(75, 0, -20); // beyond its radius
const Ogre::Vector3 FarPoint(0, 0, -95);     // far edge of the ground

bool isLitRed(unsigned pixel)
{
    return red(pixel) > 120 && red(pixel) > 2 * green(pixel) && red(pixel) > 2 * blue(pixel);
}

// The test scene with a deferred shading system, destroyed before the scene.
struct DeferredShadingTest : ::testing::Test {
    DeferredScene scene;
    SystemGuard guard;

    DeferredShadingSystem* system() { return &DeferredShadingSystem::getSingleton(); }
    void setCamera() { system()->setCamera(scene.camera()); }
    // Renders and checks that the ground under the light is lit red.
    void expectLitRed()
    {
        render(scene);
        const unsigned pixel = scene.pixelAt(LitPoint);
        EXPECT_TRUE(isLitRed(pixel)) << std::hex << pixel;
    }
    void TearDown() override { EXPECT_EQ(scene.errors(), ""); }
};

} // namespace

TEST(LightMaterialGenerator, PermutationGivesNameProgramsAndDefines)
{
    struct Case {
        unsigned permutation;
        const char* material;
        const char* vertexProgram;
        const char* fragmentProgram;
        const char* defines;
    };
    const Case cases[] = {
        {0, "DeferredShading/LightMaterial/", "DeferredShading/post/LightMaterial_vs",
         "DeferredShading/LightMaterial/glsl/0_ps", "IS_SPECULAR=0,IS_ATTENUATED=0"},
        {1, "DeferredShading/LightMaterial/Quad", "DeferredShading/post/vs",
         "DeferredShading/LightMaterial/glsl/0_ps", "IS_SPECULAR=0,IS_ATTENUATED=0"},
        {2, "DeferredShading/LightMaterial/Attenuated", "DeferredShading/post/LightMaterial_vs",
         "DeferredShading/LightMaterial/glsl/2_ps", "IS_SPECULAR=0,IS_ATTENUATED=1"},
        {4, "DeferredShading/LightMaterial/Specular", "DeferredShading/post/LightMaterial_vs",
         "DeferredShading/LightMaterial/glsl/4_ps", "IS_SPECULAR=1,IS_ATTENUATED=0"},
        {6, "DeferredShading/LightMaterial/AttenuatedSpecular",
         "DeferredShading/post/LightMaterial_vs", "DeferredShading/LightMaterial/glsl/6_ps",
         "IS_SPECULAR=1,IS_ATTENUATED=1"},
        {7, "DeferredShading/LightMaterial/QuadAttenuatedSpecular", "DeferredShading/post/vs",
         "DeferredShading/LightMaterial/glsl/6_ps", "IS_SPECULAR=1,IS_ATTENUATED=1"},
    };
    DeferredScene scene;
    LightMaterialGenerator generator("glsl");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.permutation);
        EXPECT_EQ(LightMaterialGeneratorImpl::getPreprocessorDefines(c.permutation), c.defines);
        ::testing::internal::CaptureStderr();
        const Ogre::MaterialPtr& material = generator.getMaterial(c.permutation);
        // Mended: each new material was reported on the error stream.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(material->getName(), c.material);
        Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
        EXPECT_EQ(pass->getVertexProgramName(), c.vertexProgram);
        EXPECT_EQ(pass->getFragmentProgramName(), c.fragmentProgram);
        EXPECT_EQ(pass->getFragmentProgram()->getParameter("preprocessor_defines"), c.defines);
        EXPECT_EQ(pass->getNumTextureUnitStates(), 2u);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(&generator.getMaterial(c.permutation), &material) << "not cached";
        EXPECT_EQ(::testing::internal::GetCapturedStderr().find(c.material), std::string::npos);
    }
}

TEST_F(DeferredShadingTest, FourModesShowWhatTheyShould)
{
    DeferredShadingSystem* system = &DeferredShadingSystem::getSingleton();
    system->setCamera(scene.camera());
    addRedLight(scene);

    unsigned lit[4], unlit[4], far[4], sky[4];
    for (int mode = 0; mode < 4; ++mode) {
        system->setMode(mode);
        EXPECT_EQ(system->getMode(), mode);
        for (int other = 0; other < 4; ++other)
            EXPECT_EQ(system->getCompositorInstance(other)->getEnabled(), other == mode);
        render(scene);
        scene.ogre().saveScreenshot("DeferredShadingMode" + std::to_string(mode) + ".png");
        lit[mode] = scene.pixelAt(LitPoint);
        unlit[mode] = scene.pixelAt(UnlitPoint);
        far[mode] = scene.pixelAt(FarPoint);
        sky[mode] = scene.ogre().pixel(200, 5);
    }
    using DSS = DeferredShadingSystem;

    // The lit image: the red light shows under it, the rest only has ambient light.
    EXPECT_TRUE(isLitRed(lit[DSS::SHOW_LIT])) << std::hex << lit[DSS::SHOW_LIT];
    EXPECT_GT(brightness(lit[DSS::SHOW_LIT]), brightness(unlit[DSS::SHOW_LIT]) + 100);
    const int ambientGround = int(0.1f * DeferredScene::GroundColour.r * 255);
    EXPECT_NEAR(red(unlit[DSS::SHOW_LIT]), ambientGround, 3);
    // Above the ground the sky box shows through the ambient pass.
    EXPECT_GT(blue(sky[DSS::SHOW_LIT]), red(sky[DSS::SHOW_LIT])) << std::hex << sky[0];
    EXPECT_GT(blue(sky[DSS::SHOW_LIT]), 10) << std::hex << sky[0];

    // The albedo, the same wherever the light is.
    for (unsigned p : {lit[DSS::SHOW_COLOUR], unlit[DSS::SHOW_COLOUR]}) {
        EXPECT_NEAR(red(p), 204, 3);
        EXPECT_NEAR(green(p), 204, 3);
        EXPECT_NEAR(blue(p), 204, 3);
    }

    // The ground's normal (world up) in view space, mapped to [0, 1].
    Ogre::Vector3 normal = scene.camera()->getViewMatrix().linear() * Ogre::Vector3::UNIT_Y;
    for (unsigned p : {lit[DSS::SHOW_NORMALS], far[DSS::SHOW_NORMALS]}) {
        EXPECT_NEAR(red(p), (0.5f + 0.5f * normal.x) * 255, 4);
        EXPECT_NEAR(green(p), (0.5f + 0.5f * normal.y) * 255, 4);
        EXPECT_NEAR(blue(p), (0.5f + 0.5f * normal.z) * 255, 4);
    }

    // Depth grows with the distance; the plain ground has no specular intensity.
    EXPECT_LT(red(lit[DSS::SHOW_DEPTH_SPECULAR]), red(far[DSS::SHOW_DEPTH_SPECULAR]));
    EXPECT_EQ(blue(lit[DSS::SHOW_DEPTH_SPECULAR]), 0);
    EXPECT_NE(lit[DSS::SHOW_DEPTH_SPECULAR], lit[DSS::SHOW_NORMALS]);

}

TEST_F(DeferredShadingTest, PointLightColourShows)
{
    setCamera();
    PointLight* light = addRedLight(scene);
    struct Case {
        Ogre::ColourValue colour;
        int channel; // 0 red, 1 green, 2 blue
    };
    for (Case c : {Case{Ogre::ColourValue::Red, 0}, Case{Ogre::ColourValue::Green, 1},
                   Case{Ogre::ColourValue::Blue, 2}}) {
        light->setDiffuseColour(c.colour);
        render(scene);
        const unsigned p = scene.pixelAt(LitPoint);
        const int channels[] = {red(p), green(p), blue(p)};
        for (int i = 0; i < 3; ++i) {
            if (i != c.channel) {
                EXPECT_GT(channels[c.channel], channels[i] + 100) << std::hex << p;
            }
        }
    }
}

TEST_F(DeferredShadingTest, SettingShowLitTwiceDoesNothing)
{
    DeferredShadingSystem* system = &DeferredShadingSystem::getSingleton();
    EXPECT_EQ(system->getMode(), DeferredShadingSystem::SHOW_COUNT);
    system->setCamera(scene.camera());
    EXPECT_EQ(scene.ogreLog().count("Adding Listener to:"), 1u);

    system->setMode(DeferredShadingSystem::SHOW_LIT);
    EXPECT_EQ(scene.ogreLog().count("Adding Listener to:"), 1u);
    EXPECT_EQ(scene.ogreLog().count("Removing Listener from:"), 0u);

    system->setMode(DeferredShadingSystem::SHOW_NORMALS);
    EXPECT_EQ(scene.ogreLog().count("Removing Listener from:"), 1u);
    system->setMode(DeferredShadingSystem::SHOW_LIT);
    EXPECT_EQ(scene.ogreLog().count("Adding Listener to:"), 2u);
    // The target's name follows each of the two lines.
    const std::vector<std::string> lines = scene.ogreLog().lines();
    auto adding = std::find(lines.begin(), lines.end(), "Adding Listener to:");
    ASSERT_NE(adding + 1, lines.end());
    EXPECT_NE((adding + 1)->find("mrt_output"), std::string::npos) << *(adding + 1);
}

TEST_F(DeferredShadingTest, LightCreatedBeforeTheCameraIsLit)
{
    addRedLight(scene);
    setCamera();
    expectLitRed();

    // A camera set again re-creates the compositors and binds the lights anew.
    setCamera();
    EXPECT_NE(DeferredShadingSystem::getSingleton().getCompositorInstance(0), nullptr);
    EXPECT_EQ(Ogre::CompositorManager::getSingleton()
                  .getCompositorChain(scene.ogre().viewport())
                  ->getCompositorInstances()
                  .size(),
              4u);
    expectLitRed();
}

TEST_F(DeferredShadingTest, NewLightAfterRestart)
{
    setCamera();
    PointLight* first = addRedLight(scene);
    first->setAttenuation(1, 0.01f, 0);
    render(scene);

    // A restart: the system and its lights go, the next game makes the same
    // permutations again, whose materials and programs still exist.
    DeferredShadingSystem::destroySingleton();
    setCamera();
    PointLight* second = nullptr;
    ASSERT_NO_THROW({
        second = addRedLight(scene, {0, 15, 1});
        second->setAttenuation(1, 0.01f, 0);
        render(scene);
    });
    EXPECT_TRUE(isLitRed(scene.pixelAt(LitPoint))) << std::hex << scene.pixelAt(LitPoint);
}

TEST_F(DeferredShadingTest, PermutationChangedAfterBindingStillLit)
{
    setCamera();
    PointLight* light = addRedLight(scene);
    render(scene);
    ASSERT_TRUE(isLitRed(scene.pixelAt(LitPoint)));

    // A new permutation has a material of its own, made after the binding.
    light->setSpecularColour(Ogre::ColourValue(0.5f, 0.5f, 0.5f));
    ASSERT_EQ(light->getPermutation(), unsigned(LightMaterialGenerator::MI_SPECULAR));
    expectLitRed();

    light->setGeometry(60, true);
    expectLitRed();
}

TEST_F(DeferredShadingTest, LampAttenuationWithNegativeLinearTermLights)
{
    // Street lamps use a zero constant and a negative linear term: the
    // denominator is negative close to the lamp.
    setCamera();
    PointLight* lamp = addRedLight(scene, {0, 0.2f, 0});
    lamp->setGeometry(4, false);
    lamp->setAttenuation(0, -0.5f, 1.6f);
    render(scene);
    const unsigned near = scene.pixelAt(LitPoint);
    EXPECT_TRUE(isLitRed(near)) << std::hex << near;
    // Further out the light fades with distance.
    const unsigned further = scene.pixelAt({2.5f, 0, 0});
    EXPECT_LT(red(further), red(near));
    EXPECT_GT(red(further), red(scene.pixelAt(UnlitPoint)));
}

TEST_F(DeferredShadingTest, PostEffectsStayBehindTheDeferredCompositors)
{
    // A post effect already in the chain: clears the image to green.
    Ogre::CompositorPtr effect = Ogre::CompositorManager::getSingleton().create("Test/Green", "General");
    Ogre::CompositionTargetPass* output = effect->createTechnique()->getOutputTargetPass();
    output->setInputMode(Ogre::CompositionTargetPass::IM_NONE);
    Ogre::CompositionPass* clear = output->createPass(Ogre::CompositionPass::PT_CLEAR);
    clear->setClearColour(Ogre::ColourValue::Green);
    Ogre::CompositorInstance* instance = Ogre::CompositorManager::getSingleton().addCompositor(
        scene.ogre().viewport(), "Test/Green");
    ASSERT_NE(instance, nullptr);
    instance->setEnabled(true);

    setCamera();
    setCamera();
    Ogre::CompositorChain* chain =
        Ogre::CompositorManager::getSingleton().getCompositorChain(scene.ogre().viewport());
    EXPECT_EQ(chain->getCompositorPosition("DeferredShading/ShowLit"), 0u);
    EXPECT_EQ(chain->getCompositorPosition("DeferredShading/ShowNormals"), 1u);
    EXPECT_EQ(chain->getCompositorPosition("DeferredShading/ShowDepthSpecular"), 2u);
    EXPECT_EQ(chain->getCompositorPosition("DeferredShading/ShowColour"), 3u);
    EXPECT_EQ(chain->getCompositorPosition("Test/Green"), 4u);
    render(scene);
    EXPECT_EQ(scene.pixelAt(LitPoint), 0x00FF00u);
}

TEST_F(DeferredShadingTest, SpecularColourShowsWhereTheLightIsMirrored)
{
    // A shiny ground: its G-buffer keeps a specular intensity of 1.
    Ogre::MaterialManager::getSingleton()
        .getByName("Test/Ground", "General")
        ->getTechnique(0)
        ->getPass(0)
        ->setSpecular(Ogre::ColourValue::White);
    setCamera();
    PointLight* light = addRedLight(scene);
    light->setDiffuseColour(Ogre::ColourValue::Black);
    light->setSpecularColour(Ogre::ColourValue::Green);
    render(scene);
    // The camera at (0, 120, 170) sees the light at (0, 15, 0) mirrored in the
    // ground where the two heights divide the distance between them.
    const unsigned highlight = scene.pixelAt({0, 0, 170.0f * 15 / 135});
    EXPECT_GT(green(highlight), 150) << std::hex << highlight;
    EXPECT_GT(green(highlight), red(highlight) + 100) << std::hex << highlight;
    // Elsewhere under the light only the ambient light shows.
    const unsigned aside = scene.pixelAt({0, 0, -25});
    EXPECT_LT(green(aside), 40) << std::hex << aside;
}

TEST_F(DeferredShadingTest, LightMaterialsReadTheActiveGBuffer)
{
    setCamera();
    PointLight* light = addRedLight(scene);
    render(scene);
    auto expectBound = [&](const std::string& name) {
        SCOPED_TRACE(name);
        Ogre::CompositorInstance* instance =
            DeferredShadingSystem::getSingleton().getCompositorInstance(
                DeferredShadingSystem::SHOW_LIT);
        Ogre::MaterialPtr material =
            Ogre::MaterialManager::getSingleton().getByName(name, Ogre::RGN_AUTODETECT);
        ASSERT_TRUE(material);
        for (Ogre::Technique* technique : material->getTechniques()) {
            Ogre::Pass* pass = technique->getPass(0);
            for (unsigned short unit = 0; unit < 2; ++unit)
                EXPECT_EQ(pass->getTextureUnitState(unit)->getTextureName(),
                          instance->getTextureInstanceName("mrt_output", unit));
        }
    };
    const std::string names[] = {"DeferredShading/AmbientLight",
                                 "DeferredShading/DirectionalLight", "DeferredShading/SpotLight",
                                 light->getMaterial()->getName()};
    for (const std::string& name : names)
        expectBound(name);

    // A camera set again brings new compositor instances with G-buffers of
    // their own.
    const std::string before = DeferredShadingSystem::getSingleton()
                                   .getCompositorInstance(DeferredShadingSystem::SHOW_LIT)
                                   ->getTextureInstanceName("mrt_output", 0);
    setCamera();
    render(scene);
    EXPECT_NE(DeferredShadingSystem::getSingleton()
                  .getCompositorInstance(DeferredShadingSystem::SHOW_LIT)
                  ->getTextureInstanceName("mrt_output", 0),
              before);
    for (const std::string& name : names)
        expectBound(name);
}

TEST_F(DeferredShadingTest, DestructionStopsListeningAndLeavesTheChain)
{
    setCamera();
    Ogre::CompositorChain* chain =
        Ogre::CompositorManager::getSingleton().getCompositorChain(scene.ogre().viewport());
    ASSERT_EQ(chain->getCompositorInstances().size(), 4u);
    EXPECT_EQ(scene.ogreLog().count("Removing Listener from:"), 0u);
    DeferredShadingSystem::destroySingleton();
    EXPECT_EQ(scene.ogreLog().count("Removing Listener from:"), 1u);
    EXPECT_TRUE(chain->getCompositorInstances().empty());
}

TEST_F(DeferredShadingTest, NewLightAfterARestartThatRemovedTheViewport)
{
    setCamera();
    addRedLight(scene);
    render(scene);

    // A restart removes the viewports first: the chain and the compositor
    // instances go with them, before the system is destroyed.
    scene.ogre().window()->removeAllViewports();
    DeferredShadingSystem::destroySingleton();
    scene.ogre().window()->addViewport(scene.camera());
    setCamera();
    addRedLight(scene, {0, 15, 1});
    expectLitRed();
}

TEST_F(DeferredShadingTest, CameraMissingOrWithoutViewportIsRefused)
{
    setCamera();
    addRedLight(scene);
    Ogre::Camera* loose = scene.sceneManager()->createCamera("Loose");
    EXPECT_THROW(system()->setCamera(nullptr), Ogre::Exception);
    EXPECT_THROW(system()->setCamera(loose), Ogre::Exception);
    // The viewport keeps its lit image.
    EXPECT_EQ(system()->getCompositorInstance(DeferredShadingSystem::SHOW_LIT)->getEnabled(), true);
    expectLitRed();
}

// Mended: the light volume cut inside the light's sphere, so a pool on the
// ground ended in an octagon short of its radius. A light of radius 20 at 15
// above the ground reaches a circle of radius sqrt(20^2 - 15^2) = 13.2 there,
// in every direction.
TEST_F(DeferredShadingTest, ALightPoolIsRoundAndReachesTheWholeRadius)
{
    setCamera();
    PointLight* light = DeferredShadingSystem::getSingleton().createLight(20, false);
    light->setDiffuseColour(Ogre::ColourValue(1, 0.2f, 0.2f));
    scene.createNode({0, 15, 0})->attachObject(light);
    render(scene);
    for (int step = 0; step < 16; ++step) {
        const float angle = Ogre::Math::TWO_PI * step / 16;
        const Ogre::Vector3 direction(std::sin(angle), 0, std::cos(angle));
        SCOPED_TRACE(step);
        const unsigned inside = scene.pixelAt(direction * 12.3f);
        const unsigned outside = scene.pixelAt(direction * 14.3f);
        EXPECT_TRUE(isLitRed(inside)) << std::hex << inside;
        EXPECT_FALSE(isLitRed(outside)) << std::hex << outside;
    }
}
