/*
 * Checks how materials are drawn into the G-buffer: see-through materials leave it unchanged,
 * textured ones write their texture as albedo, and a material gains only one "GBuffer" technique.
 * The scheme handler is also checked on its own for which materials and schemes it takes. viewOf
 * sets the camera and the mode on the shading system singleton, renders two frames and returns the
 * pixel at a world point. TearDown destroys that singleton before the fixture's scene goes, then
 * checks that nothing was logged as an error.
 */
#include "graphics/DeferredShadingSystem.h"
#include "graphics/GBufferSchemeHandler.h"
#include "tests/support/DeferredScene.h"

#include <Ogre.h>
#include <gtest/gtest.h>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

// The test scene seen through one of the G-buffer views.
struct GBufferSchemeTest : ::testing::Test {
    DeferredScene scene;

    void TearDown() override
    {
        DeferredShadingSystem::destroySingleton();
        EXPECT_EQ(scene.errors(), "");
    }

    unsigned viewOf(int mode, const Ogre::Vector3& point)
    {
        DeferredShadingSystem& system = DeferredShadingSystem::getSingleton();
        // The camera is set on every call, so each view is taken through a freshly set-up system.
        system.setCamera(scene.camera());
        system.setMode(mode);
        scene.ogre().renderFrame();
        scene.ogre().renderFrame();
        return scene.pixelAt(point);
    }
};

} // namespace

TEST_F(GBufferSchemeTest, SeeThroughMaterialsLeaveTheGBufferAlone)
{
    // An upright sheet between the camera and the middle of the ground.
    Ogre::MeshManager::getSingleton().createPlane("Test/Sheet", "General",
                                                  Ogre::Plane(Ogre::Vector3::UNIT_Z, 10), 40, 40);
    // The plane faces +z and is 40 by 40, wide enough to cover the middle of the ground as seen
    // from the camera.
    Ogre::Entity* sheet = scene.sceneManager()->createEntity("Sheet", "Test/Sheet");
    scene.sceneManager()->getRootSceneNode()->attachObject(sheet);

    Ogre::MaterialPtr blended =
        Ogre::MaterialManager::getSingleton().create("Test/Blended", "General");
    blended->getTechnique(0)->getPass(0)->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    Ogre::MaterialPtr noDepth =
        Ogre::MaterialManager::getSingleton().create("Test/NoDepthWrite", "General");
    noDepth->getTechnique(0)->getPass(0)->setDepthWriteEnabled(false);
    Ogre::MaterialPtr opaque = Ogre::MaterialManager::getSingleton().create("Test/Opaque", "General");

    const Ogre::Vector3 middle(0, 0, 0);
    sheet->setVisible(false);
    // The reference normal is taken with the sheet hidden, so later views can be compared against
    // the bare ground.
    const unsigned ground = viewOf(DeferredShadingSystem::SHOW_NORMALS, middle);
    sheet->setVisible(true);

    // An opaque sheet hides the ground's normal: the check sees the sheet.
    sheet->setMaterial(opaque);
    // This shows that the sheet covers the middle point, so the equal pixels in the loop below are
    // not just a sheet out of view.
    EXPECT_NE(viewOf(DeferredShadingSystem::SHOW_NORMALS, middle), ground);

    for (const Ogre::MaterialPtr& material : {blended, noDepth}) {
        SCOPED_TRACE(material->getName());
        sheet->setMaterial(material);
        // An unchanged normal pixel means the blended or non-depth-writing sheet added nothing to
        // the G-buffer.
        EXPECT_EQ(viewOf(DeferredShadingSystem::SHOW_NORMALS, middle), ground);
    }
}

TEST_F(GBufferSchemeTest, TexturedMaterialsWriteTheirTextureAsAlbedo)
{
    // An orange texture on a white ground.
    std::vector<Ogre::uint8> pixels;
    // Sixteen RGB pixels of (255, 128, 0), three bytes each, fill the 4 by 4 image.
    for (int i = 0; i < 4 * 4; ++i)
        pixels.insert(pixels.end(), {255, 128, 0});
    Ogre::Image image;
    image.loadDynamicImage(pixels.data(), 4, 4, 1, Ogre::PF_BYTE_RGB);
    Ogre::TextureManager::getSingleton().loadImage("Test/Orange", "General", image);
    Ogre::MaterialPtr material =
        Ogre::MaterialManager::getSingleton().create("Test/Textured", "General");
    material->getTechnique(0)->getPass(0)->createTextureUnitState("Test/Orange");
    // "Ground" is the scene's ground entity. Giving it the textured material makes the albedo view
    // show orange instead of the ground's own colour.
    scene.sceneManager()->getEntity("Ground")->setMaterial(material);

    const unsigned albedo = viewOf(DeferredShadingSystem::SHOW_COLOUR, {0, 0, 0});
    EXPECT_NEAR(red(albedo), 255, 3) << std::hex << albedo;
    EXPECT_NEAR(green(albedo), 128, 3) << std::hex << albedo;
    EXPECT_NEAR(blue(albedo), 0, 3) << std::hex << albedo;
}

TEST_F(GBufferSchemeTest, OneGBufferTechniquePerMaterial)
{
    viewOf(DeferredShadingSystem::SHOW_LIT, {0, 0, 0});
    // The extra frames check that repeated rendering does not add another technique each time.
    for (int frame = 0; frame < 5; ++frame)
        scene.ogre().renderFrame();
    Ogre::MaterialPtr ground =
        Ogre::MaterialManager::getSingleton().getByName("Test/Ground", "General");
    size_t gbuffer = 0;
    for (Ogre::Technique* technique : ground->getTechniques())
        gbuffer += technique->getSchemeName() == "GBuffer";
    EXPECT_EQ(gbuffer, 1u);
}

TEST_F(GBufferSchemeTest, OnlyOtherMaterialsInTheGBufferSchemeGetATechnique)
{
    struct Case {
        const char* material;
        const char* scheme;
        bool handled;
    };
    const Case cases[] = {
        {"Test/Plain", "GBuffer", true},
        {"Test/Plain", "Other", false},
        {"DeferredShading/Probe", "GBuffer", false},
        {"DeferredDemo/Probe", "GBuffer", false},
        // The prefixes count only at the start and in this case.
        {"Test/DeferredShading/Probe", "GBuffer", true},
        {"deferredshading/Probe", "GBuffer", true},
        {"DeferredShadingProbe", "GBuffer", true},
    };
    GBufferSchemeHandler handler;
    auto& materials = Ogre::MaterialManager::getSingleton();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.material) + " " + c.scheme);
        Ogre::MaterialPtr material = materials.create(c.material, "General");
        Ogre::Technique* technique =
            handler.handleSchemeNotFound(0, c.scheme, material.get(), 0, nullptr);
        EXPECT_EQ(technique != nullptr, c.handled);
        EXPECT_EQ(material->getNumTechniques(), c.handled ? 2u : 1u);
        if (technique) {
            EXPECT_EQ(technique->getSchemeName(), "GBuffer");
        }
        // "Test/Plain" is created twice, and MaterialManager::create refuses a name that already
        // exists, so each material is removed after its case.
        materials.remove(material);
    }
}
