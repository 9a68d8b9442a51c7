// The scene components in a real window, through the deferred renderer.
#include "components/CameraComponent.h"
#include "components/CollisionGroups.h"
#include "components/HealthComponent.h"
#include "components/MeshComponent.h"
#include "components/PhysicsComponent.h"
#include "components/SceneNodeComponent.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/NotificationService.h"
#include "core/ObjectManager.h"
#include "graphics/DeferredShadingSystem.h"
#include "gui/Canvas.h"
#include "gui/FloatingTextCanvas.h"
#include "gui/GUIManager.h"
#include "tests/components/ComponentScene.h"
#include "tests/graphics/FrameEvents.h"
#include "tests/support/DeferredScene.h"

#include <Ogre.h>
#include <gtest/gtest.h>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

// Creates a material in the "General" group whose single pass takes the colour for both diffuse
// and ambient; the see-through variant blends by the colour's alpha instead of replacing what is
// behind it.
Ogre::MaterialPtr colouredMaterial(const std::string& name, const Ogre::ColourValue& colour,
                                   bool seeThrough)
{
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create(name, "General");
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    pass->setDiffuse(colour);
    pass->setAmbient(colour);
    if (seeThrough) {
        pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
        // Without depth writes, a see-through surface drawn first does not hide what lies behind
        // it and is drawn later.
        pass->setDepthWriteEnabled(false);
    }
    return material;
}

class SceneRender : public ::testing::Test
{
protected:
    SceneRender()
    {
        // With white ambient light, a surface's ambient colour reaches the image unchanged, so the
        // pixel checks below can test the material colours directly.
        scene_.sceneManager()->setAmbientLight(Ogre::ColourValue::White);
        // With no padding, each mesh's bounds match the box sizes it was built with.
        Ogre::MeshManager::getSingleton().setBoundsPaddingFactor(0.0f);
        colouredMaterial("Test/Roof", Ogre::ColourValue(0.9f, 0.1f, 0.1f), false);
        // The same red at alpha 0.2, so the ground behind it dominates the blended pixel.
        colouredMaterial("Test/Roof_transparent", Ogre::ColourValue(0.9f, 0.1f, 0.1f, 0.2f), true);
        std::vector<GameComponent*> components = {new PhysicsComponent(), new CameraComponent(),
                                                  new HealthComponent(), new SceneNodeComponent(),
                                                  new MeshComponent()};
        ComponentManager::createSingleton(components);
        GUIManager::getSingleton().init();

        // The hero starts at (40, 0, 0), clear of the building at the origin, with its camera
        // lifted and pitched down by 60 degrees so it looks over the hero.
        hero_ = ObjectManager::getSingleton().createObject();
        hero_->setAttribute(AttrPosition, Ogre::Vector3(40, 0, 0), false);
        hero_->setAttribute(AttrMeshName, ComponentScene::boxMesh(Ogre::Vector3(0.5f, 1, 0.5f)), false);
        hero_->setAttribute(AttrCameraNodeOffset, Ogre::Vector3(0, 40, 20), false);
        hero_->setAttribute(AttrCameraPitch, -60.0f, false);
        // Health is registered so the hero carries floating health text, which the camera test
        // reads back.
        ObjectManager::getSingleton().registerToComponents(
            hero_, {"SceneNode", "Mesh", "Physics", "Camera", "Health"});

        // A 10 by 6 by 10 box at the origin with the red roof material, placed in the "building"
        // mesh group and colliding as static ground.
        building_ = ObjectManager::getSingleton().createObject();
        building_->setAttribute(AttrPosition, Ogre::Vector3(0, 0, 0), false);
        building_->setAttribute(AttrMeshName,
                                ComponentScene::boxMesh(Ogre::Vector3(10, 6, 10), "Test/Roof"), false);
        building_->setAttribute(AttrMeshGroup, std::string("building"), false);
        building_->setAttribute(AttrCollisionType, int(COLLISION_STATIC), false);
        building_->setAttribute(AttrCollidesWith, GroundCollisionMask, false);
        ObjectManager::getSingleton().registerToComponents(building_, {"SceneNode", "Mesh", "Physics"});
        // AttrCamera is read only after the hero is registered to Camera.
        camera()->setActiveCamera(hero_->getAttribute<Ogre::Camera*>(AttrCamera));
    }

    // Objects are destroyed before the components they are registered with, and the error check
    // runs last so that teardown messages are counted too.
    ~SceneRender() override
    {
        ObjectManager::destroySingleton();
        ComponentManager::destroySingleton();
        NotificationService::destroySingleton();
        DeferredShadingSystem::destroySingleton();
        GUIManager::destroySingleton();
        EXPECT_EQ(scene_.errors(), "");
    }

    CameraComponent* camera()
    {
        return static_cast<CameraComponent*>(ComponentManager::getSingleton().getComponent("Camera"));
    }

    // One 1/60 s step in the game's order: components, deferred deletions, then GUI, and only then
    // the render, so the image shows this frame's state.
    void frame()
    {
        const Ogre::FrameEvent evt = frameOf(1.0f / 60.0f);
        ComponentManager::getSingleton().update(evt);
        ObjectManager::getSingleton().processDeferredDeletions(evt);
        GUIManager::getSingleton().update(evt);
        scene_.ogre().renderFrame();
    }

    // The window pixel showing a world point through the active camera.
    unsigned pixelOf(const Ogre::Vector3& world)
    {
        Ogre::Camera* eye = camera()->getActiveCamera();
        // The view and projection matrices take the point to normalised device coordinates in the
        // range -1 to 1.
        const Ogre::Vector3 ndc = eye->getProjectionMatrix() * (eye->getViewMatrix() * world);
        Ogre::RenderWindow* window = scene_.ogre().window();
        // For example, NDC (0, 0) in an 800 by 600 window maps to pixel (400, 300); y is flipped
        // because window rows count downward.
        return scene_.ogre().pixel(int((ndc.x * 0.5f + 0.5f) * float(window->getWidth())),
                                   int((0.5f - ndc.y * 0.5f) * float(window->getHeight())));
    }

    void heroAt(const Ogre::Vector3& position)
    {
        // The three frames let the move reach the scene nodes, the mesh component's choice of
        // see-through building, and the rendered image.
        hero_->setAttribute(AttrPosition, position, true);
        for (int i = 0; i < 3; ++i)
            frame();
    }

    DeferredScene scene_;
    GameObject* hero_;
    GameObject* building_;
};

} // namespace

TEST_F(SceneRender, TheBuildingAboveTheHeroLooksSeeThroughInTheDeferredImage)
{
    heroAt(Ogre::Vector3(40, 0, 0));
    auto* mesh = static_cast<MeshComponent*>(ComponentManager::getSingleton().getComponent("Mesh"));
    // At (40, 0, 0) the hero is outside the building, so no building is see-through.
    EXPECT_EQ(mesh->getTransparentBuilding(), nullptr);

    // Under the building its roof turns see-through: the grey ground shows
    // through a red tint (a point of the roof away from the hero's text).
    heroAt(Ogre::Vector3(0, 0, 0));
    ASSERT_NE(mesh->getTransparentBuilding(), nullptr);
    const Ogre::Vector3 roofPoint(6, 12, -4);
    const unsigned through = pixelOf(roofPoint);
    // Green above 120 means the grey ground shows through, and red more than 20 above green means
    // the roof's tint is still there.
    EXPECT_GT(green(through), 120) << std::hex << through;
    EXPECT_GT(red(through), green(through) + 20) << std::hex << through;

    // The same view with the roof's own material: plain red.
    building_->getAttribute<Ogre::Entity*>(AttrEntity)->setMaterialName("Test/Roof");
    building_->getAttribute<Ogre::Entity*>(AttrEntity)->setRenderQueueGroup(Ogre::RENDER_QUEUE_MAIN);
    // This only renders, skipping the component update that could put the see-through material
    // back.
    scene_.ogre().renderFrame();
    const unsigned roof = pixelOf(roofPoint);
    EXPECT_GT(red(roof), 180) << std::hex << roof;
    EXPECT_LT(green(roof), 60) << std::hex << roof;
}

TEST_F(SceneRender, TheActiveCameraShowsInTheWindowAndIsForgottenWithItsObject)
{
    frame();
    Ogre::Camera* heroCamera = hero_->getAttribute<Ogre::Camera*>(AttrCamera);
    EXPECT_EQ(camera()->getActiveCamera(), heroCamera);
    EXPECT_EQ(scene_.ogre().window()->getViewport(0)->getCamera(), heroCamera);
    // Exactly one viewport, the hero camera's.
    EXPECT_EQ(scene_.ogre().window()->getNumViewports(), 1u);
    camera()->setActiveCamera(heroCamera); // the same viewport again
    // Setting the already active camera again must not add a second viewport.
    EXPECT_EQ(scene_.ogre().window()->getNumViewports(), 1u);

    // The hero's health floats over it: glyphs reach the floating canvas.
    FloatingTextCanvas* texts = GUIManager::getSingleton().getFloatingTextCanvas();
    // Only the hero has Health, so exactly one text is drawn.
    ASSERT_EQ(texts->getDrawList().size(), 1u);
    EXPECT_EQ(texts->getDrawList()[0]->text_.asUTF8(), "100%");
    EXPECT_GE(texts->getCanvas()->getQuads().size(), 8u); // 4 glyphs and their shadows

    ObjectManager::getSingleton().deleteObject(hero_->getID(), false);
    // Deleting the camera's object clears the active camera both in the camera component and in
    // the GUI.
    EXPECT_EQ(camera()->getActiveCamera(), nullptr);
    EXPECT_EQ(GUIManager::getSingleton().getActiveCamera(), nullptr);
    frame(); // renders without the camera's object
}
