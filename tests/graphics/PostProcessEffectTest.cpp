#include "graphics/DeferredShadingSystem.h"
#include "graphics/PostProcessEffectManager.h"
#include "tests/support/DeferredScene.h"

#include <Ogre.h>
#include <gtest/gtest.h>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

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
    output->setInputMode(Ogre::CompositionTargetPass::IM_NONE);
    output->createPass(Ogre::CompositionPass::PT_CLEAR)->setClearColour(colour);
}

Ogre::CompositorChain* chainOf(DeferredScene& scene)
{
    return Ogre::CompositorManager::getSingleton().getCompositorChain(scene.ogre().viewport());
}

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
    expectThrows([&] { effects->enableEffect("Test/Red"); }, "Camera not set!");
    expectThrows([&] { effects->disableEffect("Test/Red"); }, "Effect not found!");

    DeferredShadingSystem::getSingleton().setCamera(scene.camera());
    effects->setCamera(scene.camera());
    const unsigned litGround = [&] {
        scene.ogre().renderFrame();
        return scene.pixelAt({75, 0, -20});
    }();

    effects->enableEffect("Test/Red");
    effects->enableEffect("Test/Red");
    effects->enableEffect("Test/Blue");
    EXPECT_EQ(chainOf(scene)->getCompositorInstances().size(), 6u);
    EXPECT_EQ(chainOf(scene)->getCompositorPosition("Test/Red"), 4u);
    EXPECT_EQ(chainOf(scene)->getCompositorPosition("Test/Blue"), 5u);
    scene.ogre().renderFrame();
    EXPECT_EQ(scene.pixelAt({75, 0, -20}), 0x0000FFu);

    // Disabled effects keep their places.
    effects->disableEffect("Test/Blue");
    scene.ogre().renderFrame();
    EXPECT_EQ(scene.pixelAt({75, 0, -20}), 0xFF0000u);
    effects->disableEffect("Test/Red");
    EXPECT_EQ(chainOf(scene)->getCompositorPosition("Test/Blue"), 5u);
    scene.ogre().renderFrame();
    EXPECT_EQ(scene.pixelAt({75, 0, -20}), litGround);
    expectThrows([&] { effects->disableEffect("Test/Green"); }, "Effect not found!");
    // A compositor that does not exist adds nothing.
    effects->enableEffect("Test/Missing");
    EXPECT_EQ(chainOf(scene)->getCompositorInstances().size(), 6u);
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
    EXPECT_EQ(effects->getEffect("Test/Red"), nullptr);
    EXPECT_NO_THROW(effects->disableEffect("Test/Red"));
    Ogre::Camera* second = scene.sceneManager()->createCamera("Second");
    Ogre::SceneNode* cameraNode = scene.camera()->getParentSceneNode();
    scene.sceneManager()->destroyCamera(scene.camera());
    EXPECT_EQ(effects->getCamera(), nullptr);
    expectThrows([&] { effects->enableEffect("Test/Red"); }, "Camera not set!");

    // The next game's camera gets a fresh chain.
    cameraNode->attachObject(second);
    scene.ogre().window()->addViewport(second);
    effects->setCamera(second);
    effects->enableEffect("Test/Red");
    scene.ogre().renderFrame();
    EXPECT_EQ(scene.ogre().pixel(10, 10), 0xFF0000u);
}
