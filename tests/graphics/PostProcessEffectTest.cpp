/*
 * Tests PostProcessEffectManager, which adds named compositors to the camera viewport's chain
 * after the four already there and turns them on and off. Two effects are built in code: one
 * clears the whole image to a colour, the other copies the image before it unchanged. The tests
 * render a DeferredScene and read pixels back, so the order of effects and the lit image beneath
 * show up as colours. Errors arrive as Ogre exceptions whose source is the manager. The camera
 * must be set before enableEffect. A removed viewport or a destroyed camera makes the manager
 * forget its effects or its camera.
 */
#include "graphics/DeferredShadingSystem.h"
#include "graphics/PointLight.h"
#include "graphics/PostProcessEffectManager.h"
#include "tests/support/DeferredScene.h"

#include <Ogre.h>
#include <gtest/gtest.h>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

// Declared after the scene in each test, so it is destroyed first and both singletons go while the
// scene and its viewport still exist.
struct Guard {
    ~Guard()
    {
        DeferredShadingSystem::destroySingleton();
        PostProcessEffectManager::destroySingleton();
    }
};

// A post effect that paints the whole image in one colour.
void createFillEffect(const std::string& name, const Ogre::ColourValue& colour)
{
    Ogre::CompositorPtr effect = Ogre::CompositorManager::getSingleton().create(name, "General");
    Ogre::CompositionTargetPass* output = effect->createTechnique()->getOutputTargetPass();
    // IM_NONE ignores the previous image and the clear fills every pixel, so the colour shows only
    // that this effect ran last.
    output->setInputMode(Ogre::CompositionTargetPass::IM_NONE);
    output->createPass(Ogre::CompositionPass::PT_CLEAR)->setClearColour(colour);
}

Ogre::CompositorChain* chainOf(DeferredScene& scene)
{
    return Ogre::CompositorManager::getSingleton().getCompositorChain(scene.ogre().viewport());
}

// Requires an Ogre exception with exactly this description and the manager as its source. Any
// other exception type escapes and fails the test.
void expectThrows(const std::function<void()>& call, const std::string& description)
{
    try {
        call();
        ADD_FAILURE() << "nothing thrown";
    } catch (const Ogre::Exception& e) {
        EXPECT_EQ(e.getDescription(), description);
        EXPECT_EQ(e.getSource(), "PostProcessEffectManager");
    }
}

} // namespace

TEST(PostProcessEffectManager, EnablesAndDisablesAfterTheLitImage)
{
    DeferredScene scene;
    Guard guard;
    createFillEffect("Test/Red", Ogre::ColourValue::Red);
    createFillEffect("Test/Blue", Ogre::ColourValue::Blue);
    PostProcessEffectManager* effects = &PostProcessEffectManager::getSingleton();
    // Enabling fails before setCamera. Disabling a name that was never enabled fails with a
    // different message.
    expectThrows([&] { effects->enableEffect("Test/Red"); }, "Camera not set!");
    expectThrows([&] { effects->disableEffect("Test/Red"); }, "Effect not found!");

    DeferredShadingSystem::getSingleton().setCamera(scene.camera());
    effects->setCamera(scene.camera());
    // The ground colour before any effect is the reference that the final disable must return to.
    const unsigned litGround = [&] {
        scene.ogre().renderFrame();
        return scene.pixelAt({75, 0, -20});
    }();

    effects->enableEffect("Test/Red");
    // Enabling the same name twice adds no second instance. The chain holds 6, with Red and Blue
    // behind the four already there, in the order they were enabled.
    effects->enableEffect("Test/Red");
    effects->enableEffect("Test/Blue");
    EXPECT_EQ(chainOf(scene)->getCompositorInstances().size(), 6u);
    EXPECT_EQ(chainOf(scene)->getCompositorPosition("Test/Red"), 4u);
    EXPECT_EQ(chainOf(scene)->getCompositorPosition("Test/Blue"), 5u);
    scene.ogre().renderFrame();
    // Blue is last on the chain and clears over Red's output, so the pixel reads pure blue in the
    // 0xRRGGBB layout used here.
    EXPECT_EQ(scene.pixelAt({75, 0, -20}), 0x0000FFu);

    // Disabled effects keep their places.
    effects->disableEffect("Test/Blue");
    scene.ogre().renderFrame();
    // With Blue off, Red is the last enabled effect, so the ground turns pure red.
    EXPECT_EQ(scene.pixelAt({75, 0, -20}), 0xFF0000u);
    effects->disableEffect("Test/Red");
    EXPECT_EQ(chainOf(scene)->getCompositorPosition("Test/Blue"), 5u);
    scene.ogre().renderFrame();
    // With both effects off, the image matches the lit ground of the first frame exactly.
    EXPECT_EQ(scene.pixelAt({75, 0, -20}), litGround);
    expectThrows([&] { effects->disableEffect("Test/Green"); }, "Effect not found!");
    // A compositor that does not exist adds nothing.
    effects->enableEffect("Test/Missing");
    EXPECT_EQ(chainOf(scene)->getCompositorInstances().size(), 6u);
    // The missing compositor is reported only through Ogre's log, not as an exception.
    EXPECT_TRUE(scene.ogreLog().containsText("ERROR: Post effect 'Test/Missing'"));
    expectThrows([&] { effects->disableEffect("Test/Missing"); }, "Effect not found!");
    EXPECT_EQ(scene.errors(), "");
}

TEST(PostProcessEffectManager, ForgetsEffectsWhenTheViewportGoes)
{
    DeferredScene scene;
    Guard guard;
    createFillEffect("Test/Red", Ogre::ColourValue::Red);
    PostProcessEffectManager* effects = &PostProcessEffectManager::getSingleton();
    effects->setCamera(scene.camera());
    effects->enableEffect("Test/Red");
    ASSERT_NE(effects->getEffect("Test/Red"), nullptr);

    // A restart removes the viewport, and with it the chain and its effects,
    // then destroys the camera with the scene manager.
    scene.ogre().window()->removeAllViewports();
    // Removing the viewport takes the chain with it. The manager then no longer finds the effect,
    // and disabling it no longer throws.
    EXPECT_EQ(effects->getEffect("Test/Red"), nullptr);
    EXPECT_NO_THROW(effects->disableEffect("Test/Red"));
    Ogre::Camera* second = scene.sceneManager()->createCamera("Second");
    // The camera's node is read before the camera is destroyed, so the second camera can hang in
    // the same place.
    Ogre::SceneNode* cameraNode = scene.camera()->getParentSceneNode();
    scene.sceneManager()->destroyCamera(scene.camera());
    // Destroying the camera through the scene manager clears the manager's camera, so enabling
    // fails again until setCamera is called.
    EXPECT_EQ(effects->getCamera(), nullptr);
    expectThrows([&] { effects->enableEffect("Test/Red"); }, "Camera not set!");

    // The next game's camera gets a fresh chain.
    cameraNode->attachObject(second);
    scene.ogre().window()->addViewport(second);
    effects->setCamera(second);
    effects->enableEffect("Test/Red");
    scene.ogre().renderFrame();
    // Red clears the whole target, so any pixel will do.
    EXPECT_EQ(scene.ogre().pixel(10, 10), 0xFF0000u);
}

namespace {

// A post effect that reads the image before it into a texture of its own and
// draws that texture unchanged over the whole target.
void createPassThroughEffect(const std::string& name)
{
    Ogre::MaterialPtr copy =
        Ogre::MaterialManager::getSingleton().create(name + "/Copy", "General");
    Ogre::Pass* pass = copy->getTechnique(0)->getPass(0);
    // Unlit, with no depth test or write and no culling, so the quad is drawn over everything
    // whatever its winding.
    pass->setLightingEnabled(false);
    pass->setDepthCheckEnabled(false);
    pass->setDepthWriteEnabled(false);
    pass->setCullingMode(Ogre::CULL_NONE);
    Ogre::TextureUnitState* unit = pass->createTextureUnitState();
    // Clamped, unfiltered sampling reads each texel as it is, so a copy at the target's size
    // changes no pixel.
    unit->setTextureAddressingMode(Ogre::TextureUnitState::TAM_CLAMP);
    unit->setTextureFiltering(Ogre::TFO_NONE);

    Ogre::CompositorPtr effect = Ogre::CompositorManager::getSingleton().create(name, "General");
    Ogre::CompositionTechnique* technique = effect->createTechnique();
    Ogre::CompositionTechnique::TextureDefinition* image = technique->createTextureDefinition("image");
    image->width = image->height = 0; // the target's size
    image->formatList.push_back(Ogre::PF_R8G8B8);
    Ogre::CompositionTargetPass* read = technique->createTargetPass();
    read->setOutputName("image");
    // IM_PREVIOUS renders the chain's output so far into image. The output pass then ignores the
    // previous image and draws a quad textured with image.
    read->setInputMode(Ogre::CompositionTargetPass::IM_PREVIOUS);
    Ogre::CompositionTargetPass* output = technique->getOutputTargetPass();
    output->setInputMode(Ogre::CompositionTargetPass::IM_NONE);
    Ogre::CompositionPass* draw = output->createPass(Ogre::CompositionPass::PT_RENDERQUAD);
    draw->setMaterial(copy);
    draw->setInput(0, "image");
}

} // namespace

// Mended: behind a post effect the deferred passes drew into a render
// texture, which OpenGL holds upside down: the lit image came out flipped and
// the light pools were lost. A pass-through effect must change no pixel.
TEST(PostProcessEffectManager, AnEffectThatPassesTheImageOnChangesNothing)
{
    DeferredScene scene;
    Guard guard;
    createPassThroughEffect("Test/PassThrough");
    DeferredShadingSystem& system = DeferredShadingSystem::getSingleton();
    system.setCamera(scene.camera());
    // A reddish point light of radius 30 at (20, 10, -10), so the pool below it at (20, 0, -10)
    // differs from unlit ground.
    PointLight* light = system.createLight(30, false);
    light->setDiffuseColour(Ogre::ColourValue(1, 0.2f, 0.2f));
    scene.createNode({20, 10, -10})->attachObject(light);
    PostProcessEffectManager* effects = &PostProcessEffectManager::getSingleton();
    effects->setCamera(scene.camera());

    auto grid = [&] {
        scene.ogre().renderFrame();
        scene.ogre().renderFrame();
        std::vector<unsigned> pixels;
        // Samples every 20 pixels from (10, 10): 20 columns by 15 rows, 300 pixels in all.
        for (int y = 10; y < 300; y += 20)
            for (int x = 10; x < 400; x += 20)
                pixels.push_back(scene.ogre().pixel(x, y));
        return pixels;
    };
    const std::vector<unsigned> plain = grid();
    // The light's pool shows under the light without the effect.
    const unsigned pool = scene.pixelAt({20, 0, -10});
    // Red more than twice green shows that the reddish light actually reached the ground.
    EXPECT_GT(red(pool), 2 * green(pool)) << std::hex << pool;

    effects->enableEffect("Test/PassThrough");
    const std::vector<unsigned> passed = grid();
    EXPECT_EQ(scene.pixelAt({20, 0, -10}), pool);
    ASSERT_EQ(passed.size(), plain.size());
    int different = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        // Each channel may differ by at most 2 levels. Only the first 5 differing pixels are
        // reported, but every one is counted.
        const bool same = std::abs(red(plain[i]) - red(passed[i])) <= 2 &&
                          std::abs(green(plain[i]) - green(passed[i])) <= 2 &&
                          std::abs(blue(plain[i]) - blue(passed[i])) <= 2;
        if (!same && ++different <= 5)
            ADD_FAILURE() << "pixel " << i << ": " << std::hex << plain[i] << " became " << passed[i];
    }
    EXPECT_EQ(different, 0);
    EXPECT_EQ(scene.errors(), "");
}
