// The GUI over the deferred-shaded scene: in the window, never in the G-buffer.
#include "graphics/DeferredShadingSystem.h"
#include "gui/Atlas.h"
#include "gui/Canvas.h"
#include "gui/CanvasFill.h"
#include "gui/FontDescription.h"
#include "tests/support/DeferredScene.h"

#include <Ogre.h>
#include <gtest/gtest.h>

using namespace Wyrmhollow;

TEST(GuiOverDeferredShading, TheHudShowsInTheWindowAndNeverInTheGBuffer)
{
    // A 400 by 300 window over a deferred-shaded scene. The scene collects render errors, which
    // must be empty at the end.
    Testing::DeferredScene scene(400, 300);
    {
        Atlas atlas({}, {}, "Kestrun");
        // Made before the deferred shading starts, so it listens to the window first.
        Canvas* canvas = Canvas::createOnMainWindow(&atlas, Canvas::DefaultPriority);
        DeferredShadingSystem::getSingleton().setCamera(scene.camera());
        canvas->clear();
        canvas->drawRectangle(40, 30, 60, 50, CanvasFill{"VertexColor", Ogre::ColourValue(1, 0, 1, 1)});
        scene.ogre().renderFrame();
        scene.ogre().renderFrame();
        // The rectangle covers x 40 to 99 and y 30 to 79, so (70, 55) lies inside it and (200,
        // 200) lies outside.
        EXPECT_EQ(scene.ogre().pixel(70, 55), 0xFF00FFu);
        EXPECT_NE(scene.ogre().pixel(200, 200), 0xFF00FFu);

        Ogre::CompositorInstance* lit =
            DeferredShadingSystem::getSingleton().getCompositorInstance(DeferredShadingSystem::SHOW_LIT);
        ASSERT_NE(lit, nullptr);
        // Both surfaces of the lit compositor's multiple render target are read back as float
        // RGBA. Any near-magenta texel would mean the GUI quad was written into the G-buffer.
        for (size_t surface = 0; surface < 2; ++surface) {
            Ogre::TexturePtr gbuffer = lit->getTextureInstance("mrt_output", surface);
            ASSERT_TRUE(gbuffer) << surface;
            Ogre::Image image;
            image.create(Ogre::PF_FLOAT32_RGBA, gbuffer->getWidth(), gbuffer->getHeight());
            gbuffer->getBuffer()->blitToMemory(image.getPixelBox());
            int magenta = 0;
            for (size_t y = 0; y < image.getHeight(); ++y)
                for (size_t x = 0; x < image.getWidth(); ++x) {
                    const Ogre::ColourValue c = image.getColourAt(x, y, 0);
                    // The 0.95 and 0.05 thresholds allow for float error. The bool adds as 0 or 1.
                    magenta += c.r > 0.95f && c.g < 0.05f && c.b > 0.95f;
                }
            EXPECT_EQ(magenta, 0) << "surface " << surface;
        }
        // The canvas and the deferred system are torn down inside the block, before the scene's
        // collected errors are read.
        Canvas::destroyWithNode(canvas);
        DeferredShadingSystem::destroySingleton();
    }
    EXPECT_EQ(scene.errors(), "");
}
