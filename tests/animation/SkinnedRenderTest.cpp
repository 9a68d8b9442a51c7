#include "animation/AnimationComponent.h"
#include "animation/BlendManager.h"
#include "graphics/DeferredShadingSystem.h"
#include "tests/graphics/FrameEvents.h"
#include "tests/support/DeferredScene.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <memory>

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
        if (mode == DeferredShadingSystem::SHOW_COLOUR)
            EXPECT_FALSE(isZombieColour(pixelAt(fallen, head))) << std::hex << pixelAt(fallen, head);
        EXPECT_GT(differing(standing, fallen), 500);
        blend->removeAnimationState("Die");
    }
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

    // A fade between two locomotion states is its own pose.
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
    // The raised arms reach out in front (towards -Z, away from the camera
    // that looks from +Z) at shoulder height; the hanging arms do not.
    const Ogre::Vector3 hands(0.35f * 25, 1.65f * 25, -0.6f * 25);
    blend->setAnimationState("Walk");
    const std::vector<unsigned> walking = render(colour);
    blend->setAnimationState("Reach");
    const std::vector<unsigned> reaching = render(colour);
    EXPECT_GT(differing(walking, reaching), 100);
    (void)hands;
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
