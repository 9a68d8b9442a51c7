// The GUI drawn into the game window under Xvfb, checked by pixels.
#include "PlatformConfig.h"
#include "core/SettingsStore.h"
#include "gui/Atlas.h"
#include "gui/AtlasGlyphEntry.h"
#include "gui/AtlasItem.h"
#include "gui/Canvas.h"
#include "gui/CanvasFill.h"
#include "gui/DirectionMarker.h"
#include "gui/FloatingTextElement.h"
#include "gui/FontDescription.h"
#include "gui/FontFace.h"
#include "gui/GUIManager.h"
#include "gui/ImageCanvas.h"
#include "gui/ImageElement.h"
#include "gui/LogDisplayManager.h"
#include "gui/TextAlignment.h"
#include "gui/TextCanvas.h"
#include "gui/TextElement.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WindowedOgre.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace Wyrmhollow;

namespace {

// Window size shared by the fixture, the screen-size settings and every pixel and clip-space
// calculation below.
const int Width = 640, Height = 480;

// Fixture with a 640 by 480 window. Each test may build one atlas and one canvas, and TearDown
// releases them.
class GuiWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ogre_.addCoreMedia();
        ogre_.sceneManager();
        // Keeps the screen-size settings equal to the window, which the pixel positions in these
        // tests assume.
        SettingsStore::getSingleton().setValue("ScreenWidth", Width);
        SettingsStore::getSingleton().setValue("ScreenHeight", Height);
    }
    void TearDown() override
    {
        // The canvas goes first because it was created over atlas_.get() and must not outlive that
        // atlas. The manager singleton goes last.
        canvas_.reset();
        atlas_.reset();
        GUIManager::destroySingleton();
    }

    std::vector<std::string> pictureNames()
    {
        // Ogre returns a shared pointer to the list. Dereferencing it copies out every picture in
        // "Kestrun" whose name ends in _GUI.png.
        return *Ogre::ResourceGroupManager::getSingleton().findResourceNames("Kestrun", "*_GUI.png");
    }

    // A canvas of its own on the window's viewport, over an atlas of the pictures.
    Canvas& pictureCanvas()
    {
        atlas_ = std::make_unique<Atlas>(pictureNames(), std::vector<FontDescription>(), "Kestrun");
        // Resetting canvas_ destroys any earlier canvas through CanvasDeleter.
        canvas_.reset(Canvas::createOnMainWindow(atlas_.get(), Canvas::DefaultPriority));
        return *canvas_;
    }

    // The window's pixels as 0xRRGGBB, row by row.
    std::vector<unsigned> screen()
    {
        Ogre::Image image;
        image.create(Ogre::PF_BYTE_RGB, Width, Height);
        // Passing the full box as both source and destination reads the whole window.
        ogre_.window()->copyContentsToMemory(image.getPixelBox(), image.getPixelBox());
        std::vector<unsigned> pixels(size_t(Width) * Height);
        const Ogre::uchar* data = image.getData();
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = (unsigned(data[3 * i]) << 16) | (unsigned(data[3 * i + 1]) << 8) | data[3 * i + 2];
        return pixels;
    }
    // Counts pixels equal to colour in the half-open box [x0, x1) by [y0, y1). There is no bounds
    // check, so callers must stay inside the window.
    static int countInBox(const std::vector<unsigned>& pixels, int x0, int y0, int x1, int y1,
                          unsigned colour)
    {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += pixels[size_t(y) * Width + x] == colour;
        return count;
    }

    Testing::WindowedOgre ogre_{Width, Height};
    std::unique_ptr<Atlas> atlas_;
    struct CanvasDeleter
    {
        // Canvases are freed with destroyWithNode, which also removes their node, so plain delete
        // would not do.
        void operator()(Canvas* c) const { Canvas::destroyWithNode(c); }
    };
    std::unique_ptr<Canvas, CanvasDeleter> canvas_;
};

// Converts a picture to the atlas format for byte comparisons.
Ogre::Image argb(const Ogre::Image& picture)
{
    Ogre::Image converted;
    converted.create(Ogre::PF_A8R8G8B8, picture.getWidth(), picture.getHeight());
    // Converts the loaded picture to A8R8G8B8, so each pixel compares as one 32-bit value with the
    // texture read back.
    Ogre::PixelUtil::bulkPixelConversion(picture.getPixelBox(), converted.getPixelBox());
    return converted;
}

} // namespace

TEST_F(GuiWindow, EveryPictureReadsBackAtItsPlaceInTheTexture)
{
    // Captures Ogre.log so the atlas's packing messages can be checked for the sizes and counts.
    Testing::LogCapture ogreLog("Ogre.log");
    const std::vector<std::string> names = pictureNames();
    ASSERT_GE(names.size(), 6u);
    // One atlas holds every GUI picture plus the glyphs of the GUI font descriptions.
    Atlas atlas(names, TextCanvas::guiFonts("LucidaSans.ttf"), "Kestrun");
    EXPECT_TRUE(ogreLog.containsText(" textures into " + std::to_string(atlas.getTextureWidth()) +
                                     "x" + std::to_string(atlas.getTextureHeight())));
    EXPECT_TRUE(ogreLog.containsText(" font glyphs and " + std::to_string(names.size()) + " textures"));
    // The 1280-pixel loading screen forces a texture width of 2048.
    EXPECT_EQ(atlas.getTextureWidth(), 2048);

    Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().getByName(
        atlas.getTextureName(), Ogre::RGN_DEFAULT);
    ASSERT_TRUE(texture);
    Ogre::Image readBack;
    readBack.create(Ogre::PF_A8R8G8B8, atlas.getTextureWidth(), atlas.getTextureHeight());
    // Reads the whole atlas texture back in the same ARGB layout that argb() produces.
    texture->getBuffer()->blitToMemory(readBack.getPixelBox());

    auto pixelAt = [&](int x, int y) {
        // Four bytes per texel, row by row, so texel (x, y) starts at byte 4 * (y * width + x).
        return *reinterpret_cast<const Ogre::uint32*>(readBack.getData() +
                                                      4 * (size_t(y) * readBack.getWidth() + x));
    };
    for (const std::string& name : names) {
        const AtlasImageEntry& entry = atlas.getImage(name);
        ASSERT_FALSE(entry.missing_) << name;
        Ogre::Image picture;
        picture.load(name, "Kestrun");
        const Ogre::Image expected = argb(picture);
        ASSERT_EQ(entry.width_, int(expected.getWidth()));
        ASSERT_EQ(entry.height_, int(expected.getHeight()));
        // Entry coordinates are normalised. Multiplying by the texture size and adding 0.5 before
        // truncating gives the pixel, for example left_ 0.25 on a 2048-wide texture gives x0 =
        // 512.
        const int x0 = int(entry.left_ * atlas.getTextureWidth() + 0.5f);
        const int y0 = int(entry.top_ * atlas.getTextureHeight() + 0.5f);
        // right_ must be exactly (x0 + width) over the texture width, so the entry spans whole
        // texels with no padding inside.
        EXPECT_FLOAT_EQ(entry.right_, float(x0 + entry.width_) / atlas.getTextureWidth());
        EXPECT_FLOAT_EQ(entry.bottom_, float(y0 + entry.height_) / atlas.getTextureHeight());
        const auto* want = reinterpret_cast<const Ogre::uint32*>(expected.getData());
        int wrong = 0;
        for (int y = 0; y < entry.height_; ++y)
            for (int x = 0; x < entry.width_; ++x)
                wrong += pixelAt(x0 + x, y0 + y) != want[size_t(y) * entry.width_ + x];
        EXPECT_EQ(wrong, 0) << name;
    }
    // VertexColor is the patch that solid fills name in CanvasFill. Its first texel must be opaque
    // white.
    const AtlasImageEntry& white = atlas.getImage("VertexColor");
    ASSERT_FALSE(white.missing_);
    EXPECT_EQ(pixelAt(int(white.left_ * atlas.getTextureWidth()), int(white.top_ * atlas.getTextureHeight())),
              0xFFFFFFFFu);

    // A glyph is white with FreeType's coverage of that very glyph as alpha.
    std::vector<AtlasItem*> glyphs;
    // A second face renders the same first GUI font description, so its coverage can be compared
    // with what the atlas holds.
    FontFace face(TextCanvas::guiFonts("LucidaSans.ttf")[0], "Kestrun", glyphs);
    for (unsigned code : {unsigned('M'), unsigned('g'), unsigned('.')}) {
        const AtlasGlyphEntry& m = atlas.getGlyph("LucidaSans.ttf", 20, code);
        ASSERT_FALSE(m.missing_);
        const AtlasItem* rendered = nullptr;
        // Searches the freshly rendered items for the one with the same size and code point.
        for (const AtlasItem* item : glyphs)
            if (item->pixelSize_ == 20 && item->codePoint_ == code)
                rendered = item;
        ASSERT_NE(rendered, nullptr);
        ASSERT_EQ(m.width_, rendered->width_);
        ASSERT_EQ(m.height_, rendered->height_);
        EXPECT_FLOAT_EQ(m.right_ - m.left_, float(m.width_) / atlas.getTextureWidth());
        EXPECT_FLOAT_EQ(m.bottom_ - m.top_, float(m.height_) / atlas.getTextureHeight());
        const int gx = int(m.left_ * atlas.getTextureWidth() + 0.5f);
        const int gy = int(m.top_ * atlas.getTextureHeight() + 0.5f);
        const Ogre::uchar* coverage = rendered->image_.getData();
        int wrong = 0;
        for (int y = 0; y < m.height_; ++y)
            for (int x = 0; x < m.width_; ++x) {
                const Ogre::uint32 p = pixelAt(gx + x, gy + y);
                // A glyph texel fails if its RGB is not all white or if its alpha differs from
                // FreeType's coverage, which is the second byte of each luminance-alpha pair.
                wrong += (p & 0xFFFFFFu) != 0xFFFFFFu ||
                         (p >> 24) != coverage[2 * (size_t(y) * m.width_ + x) + 1];
            }
        EXPECT_EQ(wrong, 0) << char(code);
    }
    for (AtlasItem* item : glyphs)
        delete item;

    // The replacement character that stands for bytes that are not UTF-8
    // is drawn at every size.
    for (int size = 10; size <= 20; ++size) {
        // Sizes 10 to 20 inclusive are each checked for a visible bitmap and a positive advance.
        const AtlasGlyphEntry& replacement = atlas.getGlyph("LucidaSans.ttf", size, 0xFFFD);
        EXPECT_FALSE(replacement.missing_) << size;
        EXPECT_GT(replacement.advance_, 0.0f) << size;
        EXPECT_GT(replacement.width_, 0) << size;
    }

    // Absent things answer the empty entry.
    EXPECT_TRUE(atlas.getGlyph("LucidaSans.ttf", 20, ' ').missing_);
    // Size 21 lies just past the sizes checked above, and an unknown file name matches no font.
    // Like the space, both give the missing entry.
    EXPECT_TRUE(atlas.getGlyph("LucidaSans.ttf", 21, 'A').missing_);
    EXPECT_TRUE(atlas.getGlyph("Other.ttf", 20, 'A').missing_);
    EXPECT_TRUE(atlas.getImage("nothing_GUI.png").missing_);
    // The missing picture entry also reports a width of zero.
    EXPECT_EQ(atlas.getImage("nothing_GUI.png").width_, 0);
}

TEST_F(GuiWindow, APictureOnlyAtlasHoldsVertexColorAndNoGlyphs)
{
    // Even with no pictures and no fonts, the atlas creates a texture, a material and the
    // VertexColor patch.
    Atlas atlas({}, {}, "Kestrun");
    // Texture and material share the number of a counter that only grows.
    const std::string number = atlas.getTextureName().substr(std::string("AtlasTexture_").size());
    EXPECT_EQ(atlas.getTextureName(), "AtlasTexture_" + number);
    EXPECT_EQ(atlas.getMaterialName(), "AtlasMaterial_" + number);
    EXPECT_TRUE(Ogre::MaterialManager::getSingleton().resourceExists(atlas.getMaterialName(),
                                                                     Ogre::RGN_DEFAULT));
    {
        Atlas next({}, {}, "Kestrun");
        EXPECT_EQ(next.getTextureName(), "AtlasTexture_" + std::to_string(std::stoi(number) + 1));
        EXPECT_EQ(next.getMaterialName(), "AtlasMaterial_" + std::to_string(std::stoi(number) + 1));
    }
    // next is already destroyed here, yet third gets number + 2, so destroying an atlas does not
    // give its number back.
    Atlas third({}, {}, "Kestrun"); // a name is never given twice
    EXPECT_EQ(third.getTextureName(), "AtlasTexture_" + std::to_string(std::stoi(number) + 2));
    EXPECT_FALSE(atlas.getImage("VertexColor").missing_);
    EXPECT_EQ(atlas.getImage("VertexColor").width_, 2);
    EXPECT_TRUE(atlas.getGlyph("LucidaSans.ttf", 12, 'A').missing_);
    // A missing glyph's advance is zero, so adding advances moves the pen by nothing for it.
    EXPECT_EQ(atlas.getGlyph("LucidaSans.ttf", 12, 'A').advance_, 0.0f);
}

TEST_F(GuiWindow, CanvasGrowsToTwiceTheQuadsAndDrawsBothTrianglesOfEachQuad)
{
    Canvas& canvas = pictureCanvas();
    // A new canvas has room for 100 quads.
    EXPECT_EQ(canvas.getQuadCapacity(), 100);
    EXPECT_FALSE(canvas.isDrawing()); // not before its own viewport renders
    const CanvasFill red{"VertexColor", Ogre::ColourValue::Red};
    canvas.clear();
    canvas.drawRectangle(100, 100, 200, 100, red);
    // One red and 100 green rectangles make 101 quads, one more than the capacity. By the time of
    // the render the capacity has doubled to 202.
    for (int i = 0; i < 100; ++i)
        canvas.drawRectangle(2 * i, 400, 1, 1, CanvasFill{"VertexColor", Ogre::ColourValue::Green});
    ogre_.renderFrame();
    EXPECT_EQ(canvas.getQuadCapacity(), 202);
    // 202 quads need 808 vertices, well within 16-bit indices. Each quad takes 6 indices for its
    // two triangles.
    EXPECT_EQ(canvas.getIndexData()->indexBuffer->getType(), Ogre::HardwareIndexBuffer::IT_16BIT);
    EXPECT_EQ(canvas.getIndexData()->indexBuffer->getNumIndexes(), 6u * 202u);

    // Corners top-left, bottom-left, bottom-right, top-right in clip space.
    const CanvasQuad& q = canvas.getQuads()[0];
    // Clip x is px / Width * 2 - 1 and clip y is 1 - py / Height * 2. For example, the top-left
    // corner (100, 100) maps to (-0.6875, about 0.583).
    EXPECT_EQ(q.positions_[0], Ogre::Vector2(100.0f / Width * 2 - 1, 1 - 100.0f / Height * 2));
    EXPECT_EQ(q.positions_[1], Ogre::Vector2(100.0f / Width * 2 - 1, 1 - 200.0f / Height * 2));
    EXPECT_EQ(q.positions_[2], Ogre::Vector2(300.0f / Width * 2 - 1, 1 - 200.0f / Height * 2));
    EXPECT_EQ(q.positions_[3], Ogre::Vector2(300.0f / Width * 2 - 1, 1 - 100.0f / Height * 2));

    // Both triangles of the rectangle are filled: near each corner and on
    // both sides of the diagonal.
    for (auto [x, y] : {std::pair{101, 101}, {298, 101}, {101, 198}, {298, 198}, {150, 180}, {250, 120}})
        EXPECT_EQ(ogre_.pixel(x, y), 0xFF0000u) << x << "," << y;
    // x 99 and x 300 lie just outside the rectangle's columns 100 to 299.
    EXPECT_EQ(ogre_.pixel(99, 150), 0x000000u);
    EXPECT_EQ(ogre_.pixel(300, 150), 0x000000u);
    // x 198 is the hundredth green square, since i = 99 gives 2 * 99.
    EXPECT_EQ(ogre_.pixel(198, 400), 0x00FF00u);
}

TEST_F(GuiWindow, PicturesMissingOutsideOrNotAtTheirOwnSizeAddNoQuad)
{
    Canvas& canvas = pictureCanvas();
    canvas.clear();
    // This picture draws only at 32 by 32, the size the last calls below use.
    const CanvasFill marker{"DirectionMarkerActive_GUI.png", Ogre::ColourValue::White};
    canvas.drawRectangle(10, 10, 32, 32, CanvasFill{"nothing_GUI.png", Ogre::ColourValue::White});
    canvas.drawRectangle(10, 10, 64, 64, marker);        // stretched
    canvas.drawRectangle(Width + 1, 10, 32, 32, marker);  // right of the viewport
    canvas.drawRectangle(-40, 10, 32, 32, marker);        // left of it
    // At y -33 a 32-tall box ends at -1, fully above the viewport. The calls at Width + 1 and
    // Height + 1 start past the far edges.
    canvas.drawRectangle(10, -33, 32, 32, marker);        // above it
    canvas.drawRectangle(10, Height + 1, 32, 32, marker); // below it
    canvas.drawGlyph(AtlasGlyphEntry(), 10, 10, 8, 8, Ogre::ColourValue::White); // missing glyph
    // None of these calls adds a quad.
    EXPECT_TRUE(canvas.getQuads().empty());
    ogre_.renderFrame();
    Ogre::RenderOperation op;
    // With no quads, the render operation still uses indices but has zero vertices and zero
    // indices.
    canvas.getRenderOperation(op);
    EXPECT_TRUE(op.useIndexes);
    EXPECT_EQ(op.vertexData->vertexCount, 0u);
    EXPECT_EQ(op.indexData->indexCount, 0u);
    EXPECT_EQ(ogre_.pixel(26, 26), 0x000000u);

    canvas.drawRectangle(10, 10, 32, 32, marker); // at its own size
    canvas.drawRectangle(-16, 100, 32, 32, marker); // half out: cut, still drawn
    EXPECT_EQ(canvas.getQuads().size(), 2u);
}

TEST_F(GuiWindow, ImageElementsTakeTheirPicturesSizeOnFirstUpdate)
{
    GUIManager* gui = &GUIManager::getSingleton();
    // init sets up the canvases the manager draws through. The update is what fills in the sizes.
    gui->init();
    ImageElement* logo = gui->createImageElement("logo", "logo_GUI.png", Ogre::Vector2::ZERO, false);
    ImageElement* none = gui->createImageElement("none", "missing_GUI.png", Ogre::Vector2::ZERO, true);
    gui->update(Ogre::FrameEvent());
    // The update copies the picture's own size of 400 by 120 pixels into the element.
    EXPECT_EQ(logo->size_, Ogre::Vector2(400, 120)); // also while hidden
    // An unknown picture leaves the size at zero.
    EXPECT_EQ(none->size_, Ogre::Vector2::ZERO);
}

TEST_F(GuiWindow, MoreQuadsThanSixteenBitIndicesReachAreStillDrawnInPlace)
{
    Canvas& canvas = pictureCanvas();
    // 17000 quads need 68000 vertices, more than 16-bit indices can address. The index buffer must
    // therefore switch to 32-bit.
    const int quads = 17000;
    canvas.clear();
    for (int i = 0; i < quads; ++i)
        canvas.drawRectangle(2 * (i % 320), 2 * (i / 320), 2, 2,
                             CanvasFill{"VertexColor", Ogre::ColourValue::Green});
    ogre_.renderFrame();
    // Capacity grows to twice the number of quads drawn.
    EXPECT_EQ(canvas.getQuadCapacity(), 2 * quads);
    EXPECT_EQ(canvas.getIndexData()->indexBuffer->getType(), Ogre::HardwareIndexBuffer::IT_32BIT);
    const int last = quads - 1;
    // The last quad, 16999, starts at (78, 106). Quad 17000 would start at (80, 106), which must
    // stay black.
    EXPECT_EQ(ogre_.pixel(2 * (last % 320), 2 * (last / 320)), 0x00FF00u);
    EXPECT_EQ(ogre_.pixel(2 * (quads % 320), 2 * (quads / 320)), 0x000000u);
    // Pixel (1, 1) belongs to quad 0, so the first quads still land in place after the switch.
    EXPECT_EQ(ogre_.pixel(1, 1), 0x00FF00u);
}

TEST_F(GuiWindow, TheCanvasDrawsIntoItsOwnViewportOnly)
{
    Canvas& canvas = pictureCanvas();
    canvas.clear();
    canvas.drawRectangle(0, 0, Width, Height, CanvasFill{"VertexColor", Ogre::ColourValue::Red});

    // Another render target that renders the same scene, as a compositor would.
    Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().createManual(
        "OtherTarget", Ogre::RGN_DEFAULT, Ogre::TEX_TYPE_2D, 64, 64, 0, Ogre::PF_BYTE_RGBA,
        Ogre::TU_RENDERTARGET);
    Ogre::RenderTarget* other = texture->getBuffer()->getRenderTarget();
    Ogre::Viewport* otherViewport = other->addViewport(ogre_.camera());
    otherViewport->setBackgroundColour(Ogre::ColourValue::Blue);
    // Overlays are off on this target, as on a compositor's target.
    otherViewport->setOverlaysEnabled(false);
    // Auto-updated, so renderFrame renders this target too.
    other->setAutoUpdated(true);

    ogre_.renderFrame();
    EXPECT_EQ(ogre_.pixel(10, 10), 0xFF0000u);
    Ogre::Image image;
    image.create(Ogre::PF_BYTE_RGBA, 64, 64);
    texture->getBuffer()->blitToMemory(image.getPixelBox());
    const Ogre::ColourValue c = image.getColourAt(32, 32, 0);
    // The other target shows only its blue background, because the canvas's red full-window quad
    // is not drawn into it.
    EXPECT_FLOAT_EQ(c.r, 0.0f);
    EXPECT_FLOAT_EQ(c.b, 1.0f);
    // Between frames, the canvas does not report drawing.
    EXPECT_FALSE(canvas.isDrawing());

    // Hidden: nothing drawn into the window either.
    canvas.setVisible(false);
    ogre_.renderFrame();
    // While the canvas is hidden, the window keeps its black background where the red quad was.
    EXPECT_EQ(ogre_.pixel(10, 10), 0x000000u);
    other->removeAllViewports();
    Ogre::TextureManager::getSingleton().remove(texture);
}

TEST_F(GuiWindow, AlphaBlendedSceneObjectsNearTheCameraStayBehindTheGui)
{
    // A transparent red sheet in the GUI's queue, 5 units before a camera
    // that stands 50 units from the canvas's node.
    ogre_.camera()->getParentSceneNode()->setPosition(0, 0, 50);
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create("Sheet", Ogre::RGN_DEFAULT);
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    pass->setLightingEnabled(false);
    pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    // With no depth write, the sheet cannot hide the GUI through the depth buffer, so only draw
    // order matters.
    pass->setDepthWriteEnabled(false);
    Ogre::ManualObject* sheet = ogre_.sceneManager()->createManualObject("Sheet");
    sheet->begin("Sheet", Ogre::RenderOperation::OT_TRIANGLE_STRIP, Ogre::RGN_DEFAULT);
    // Four corners in triangle-strip order give two triangles covering a 40 by 40 square.
    for (auto [x, y] : {std::pair{-20.0f, -20.0f}, {20.0f, -20.0f}, {-20.0f, 20.0f}, {20.0f, 20.0f}}) {
        sheet->position(x, y, 0.0f);
        sheet->colour(1, 0, 0, 1);
    }
    sheet->end();
    // Same queue group and priority as the canvas: only the depth sort decides.
    sheet->setRenderQueueGroupAndPriority(Ogre::RENDER_QUEUE_OVERLAY, Canvas::DefaultPriority);
    ogre_.sceneManager()->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0, 0, 45))->attachObject(sheet);

    Canvas& canvas = pictureCanvas();
    canvas.clear();
    canvas.drawRectangle(200, 200, 50, 50, CanvasFill{"VertexColor", Ogre::ColourValue::Green});
    ogre_.renderFrame();
    EXPECT_EQ(ogre_.pixel(100, 100), 0xFF0000u); // the sheet covers the view
    EXPECT_EQ(ogre_.pixel(225, 225), 0x00FF00u); // the GUI is over it
    ogre_.sceneManager()->destroyManualObject(sheet);
    // Drops the test's own reference to the material.
    material.reset();
}

TEST_F(GuiWindow, ARestartRemovesViewportAndSceneManagerBeforeTheNextInit)
{
    GUIManager* gui = &GUIManager::getSingleton();
    gui->init();
    gui->createImageElement("marker", "DirectionMarkerSelected_GUI.png", Ogre::Vector2(100, 100), true);
    gui->update(Ogre::FrameEvent());
    ogre_.renderFrame();
    // The selected marker's colour must show 22 and 26 pixels into the picture placed at (100,
    // 100).
    EXPECT_EQ(ogre_.pixel(122, 126), 0x28C83Cu);

    // What a restart does: viewports and the scene manager go away first.
    Canvas* old = gui->getImageCanvas()->getCanvas();
    ogre_.window()->removeAllViewports();
    // After the viewports are removed, the canvas reports no viewport.
    EXPECT_EQ(old->getViewport(), nullptr); // forgotten, never touched again
    EXPECT_FALSE(old->isDrawing());
    ogre_.root()->destroySceneManager(ogre_.sceneManager());
    // A fresh scene manager, camera and viewport, set up the way a restarted game sets them up.
    Ogre::SceneManager* sm = ogre_.root()->createSceneManager("OctreeSceneManager", "SceneManager");
    Ogre::Camera* camera = sm->createCamera("Again");
    sm->getRootSceneNode()->createChildSceneNode()->attachObject(camera);
    Ogre::Viewport* viewport = ogre_.window()->addViewport(camera);
    viewport->setBackgroundColour(Ogre::ColourValue::Black);

    gui->init(); // drops the old canvases, whose viewport and nodes are gone
    // The element survives init with its picture, and only its position changes.
    gui->getImageElement("marker")->position_ = Ogre::Vector2(300, 100);
    gui->update(Ogre::FrameEvent());
    ogre_.renderFrame();
    EXPECT_EQ(ogre_.pixel(322, 126), 0x28C83Cu);
    // The old position must be black now, so no old canvas still draws.
    EXPECT_EQ(ogre_.pixel(122, 126), 0x000000u);
    GUIManager::destroySingleton();
    // The manager is destroyed here while the new scene manager and camera still exist.
    sm->destroyCamera(camera);
}

TEST_F(GuiWindow, TextsAndPicturesOnScreenClippedAndInNameOrder)
{
    GUIManager* gui = &GUIManager::getSingleton();
    gui->init();
    TextElement* hello = gui->createTextElement("hello", 20, "HELLO", Ogre::Vector2(100, 100),
                                                ALIGN_LEFT, Ogre::ColourValue::White, -1);
    hello->visible_ = true;
    // Two overlapping markers: the later name is drawn over the earlier.
    gui->createImageElement("b_selected", "DirectionMarkerSelected_GUI.png", Ogre::Vector2(310, 100), true);
    // a_active sorts before b_selected, so it is drawn first even though it was created later.
    gui->createImageElement("a_active", "DirectionMarkerActive_GUI.png", Ogre::Vector2(300, 100), true);
    // The ranking box half out of the right edge.
    gui->createImageElement("box", "Highscore_GUI.png", Ogre::Vector2(Width - 100, 200), true);
    // A text over a picture: texts are drawn over pictures.
    gui->createImageElement("logo", "logo_GUI.png", Ogre::Vector2(20, 300), true);
    TextElement* over = gui->createTextElement("over", 20, "WWWW", Ogre::Vector2(40, 340),
                                               ALIGN_LEFT, Ogre::ColourValue::White, -1);
    over->visible_ = true;
    gui->update(Ogre::FrameEvent());
    ogre_.renderFrame();
    const std::vector<unsigned> pixels = screen();

    // The text: white glyph pixels above the baseline, starting right of x = 100.
    EXPECT_GT(countInBox(pixels, 100, 80, 180, 101, 0xFFFFFF), 40);
    // With ALIGN_LEFT, no white appears left of x 100.
    EXPECT_EQ(countInBox(pixels, 60, 60, 100, 120, 0xFFFFFF), 0);
    // HELLO has no descenders, so nothing white lies below the baseline.
    EXPECT_EQ(countInBox(pixels, 100, 104, 200, 130, 0xFFFFFF), 0);
    // The second text's white shows over the logo, which would fail if pictures were drawn after
    // texts.
    EXPECT_GT(countInBox(pixels, 40, 320, 120, 341, 0xFFFFFF), 40);

    // The selected marker (green disc) lies over the active one (white arrow at its centre).
    EXPECT_EQ(ogre_.pixel(316, 116), 0x28C83Cu);
    EXPECT_EQ(ogre_.pixel(332, 126), 0x28C83Cu);
    // Beside the disc, the active marker's own colour still shows at (308, 125).
    EXPECT_EQ(ogre_.pixel(308, 125), 0xFF8C00u);

    // The box is cut at the right edge, not squeezed: its left border shows,
    // and the last column is the middle of the box, not its right border.
    EXPECT_GT(ogre_.pixel(Width - 99, 300) >> 16, 0x80u);
    EXPECT_EQ(ogre_.pixel(Width - 1, 300), 0x000000u);
    // Ten pixels in is inside the box, where it is black.
    EXPECT_EQ(ogre_.pixel(Width - 100 + 10, 300), 0x000000u);
}

TEST_F(GuiWindow, DemoScreenWithTextsPicturesMarkerAndLog)
{
    ogre_.viewport()->setBackgroundColour(Ogre::ColourValue(0.25f, 0.3f, 0.35f));
    GUIManager* gui = &GUIManager::getSingleton();
    gui->init();
    LogDisplayManager log;
    gui->createImageElement("highscore_background", "Highscore_GUI.png", Ogre::Vector2(11, 23), true);
    gui->createImageElement("crosshair", "crosshair_GUI.png", Ogre::Vector2(Width / 2 - 16, Height / 3), true);
    gui->createImageElement("menulogo", "logo_GUI.png", Ogre::Vector2((Width - 400) / 2, Height / 10 + 200), true);
    // Sizes 10, 12 and so on up to 20, right-aligned at x Width - 10. y is 60 + 0.3 * size
    // squared, for example 90 for size 10 and 180 for size 20.
    for (int size = 10; size <= 20; size += 2) {
        TextElement* t = gui->createTextElement("size" + std::to_string(size), size,
                                                "Wyrm Hollow " + std::to_string(size) + " px",
                                                Ogre::Vector2(Width - 10, 60 + 3.0f * size * size / 10),
                                                ALIGN_RIGHT, Ogre::ColourValue(1, 1, 0.6f, 1), -1);
        t->visible_ = true;
    }
    TextElement* cut = gui->createTextElement("cut", 16, "This line is cut at 150 pixels",
                                              Ogre::Vector2(Width / 2, Height - 40), ALIGN_CENTER,
                                              Ogre::ColourValue(0.7f, 0, 0, 1), 150);
    cut->visible_ = true;
    DirectionMarker marker;
    marker.show();
    // The checks below expect the marker at the window's right border showing "1.5" for this
    // target 1534 units along -x.
    marker.update(Ogre::Quaternion::IDENTITY, Ogre::Vector3::ZERO, Ogre::Vector3(-1534, 0, 0));
    for (const char* line : {"Picked up: Shotgun", "Wave 3 begins", "Beacon found!"})
        log.addLine(line);
    gui->update(Ogre::FrameEvent());
    ogre_.renderFrame();

    namespace fs = std::filesystem;
    fs::create_directories("gui_demo");
    // The screenshot is kept for viewing by eye; only its existence is checked.
    ogre_.saveScreenshot("gui_demo/gui_demo.png");
    ASSERT_TRUE(fs::exists("gui_demo/gui_demo.png"));
    // The marker sits on the right border with its distance below it.
    const Ogre::Vector2 at = gui->getImageElement(marker.getActiveName())->position_;
    EXPECT_EQ(at.x, Width - 32);
    // Centred vertically on the 32-pixel marker: Height / 2 - 16 = 224.
    EXPECT_NEAR(at.y, Height / 2 - 16, 0.01f);
    EXPECT_EQ(gui->getTextElement(marker.getTextName())->getText().asUTF8(), "1.5");
    EXPECT_EQ(ogre_.pixel(int(at.x) + 10, int(at.y) + 25), 0xFF8C00u);
}

TEST_F(GuiWindow, TextsStartByAlignmentOnTheFullWidthAndDrawShadowsFirst)
{
    GUIManager* gui = &GUIManager::getSingleton();
    gui->init();
    const Atlas& atlas = *gui->getTextCanvas()->getAtlas();
    const Canvas& canvas = *gui->getTextCanvas()->getCanvas();
    // Inverse of the clip mapping: clip x -1 to 1 goes back to 0 to Width, and clip y 1 to -1 goes
    // back to 0 to Height.
    auto pixelX = [](float clipX) { return (clipX + 1.0f) / 2.0f * Width; };
    auto pixelY = [](float clipY) { return (1.0f - clipY) / 2.0f * Height; };
    const Ogre::ColourValue colour(1.0f, 0.5f, 0.25f, 1.0f);

    for (int alignment : {ALIGN_LEFT, ALIGN_CENTER, ALIGN_RIGHT}) {
        const std::string name = "line" + std::to_string(alignment);
        TextElement* text = gui->createTextElement(name, 16, "Wyrm Hollow at night",
                                                   Ogre::Vector2(320.7f, 200.9f), alignment, colour, 100);
        text->visible_ = true;
        gui->update(Ogre::FrameEvent());
        // width_ is the width of the whole text, even though the display text is cut.
        ASSERT_GT(text->width_, 100); // the whole text's width, although it is cut
        const std::string shown = text->displayText_.asUTF8();
        ASSERT_EQ(shown.substr(shown.size() - 3), "...");

        // The pen starts from the truncated position by the whole width.
        float pen = 320.0f - (alignment == ALIGN_CENTER ? text->width_ / 2
                              : alignment == ALIGN_RIGHT ? text->width_ : 0);
        // A space has no atlas entry because its bitmap is empty, so the pen moves over it by the
        // advance of 'x'.
        const float space = atlas.getGlyph("LucidaSans.ttf", 16, 'x').advance_;
        const std::vector<CanvasQuad>& quads = canvas.getQuads();
        size_t q = 0;
        for (char c : shown) {
            if (c == ' ') {
                pen += space;
                continue;
            }
            const AtlasGlyphEntry& g = atlas.getGlyph("LucidaSans.ttf", 16, unsigned(c));
            ASSERT_LT(q + 1, quads.size());
            // Shadow one pixel right and down in translucent black, then the glyph.
            EXPECT_NEAR(pixelX(quads[q].positions_[0].x), int(pen + g.bearingX_ + 1), 1e-3) << c;
            EXPECT_NEAR(pixelY(quads[q].positions_[0].y), int(200.0f - g.bearingY_ + 1), 1e-3) << c;
            EXPECT_EQ(quads[q].colours_[0], Ogre::ColourValue(0, 0, 0, 0.7f)) << c;
            EXPECT_NEAR(pixelX(quads[q + 1].positions_[0].x), int(pen + g.bearingX_), 1e-3) << c;
            EXPECT_NEAR(pixelX(quads[q + 1].positions_[2].x), int(pen + g.bearingX_) + g.width_, 1e-3) << c;
            // The glyph quad's far corner is its truncated top-left plus the glyph's width and
            // height.
            EXPECT_NEAR(pixelY(quads[q + 1].positions_[2].y), int(200.0f - g.bearingY_) + g.height_, 1e-3) << c;
            EXPECT_EQ(quads[q + 1].colours_[0], colour) << c;
            pen += g.advance_;
            q += 2;
        }
        // Exactly two quads per visible character, and nothing else, are on the canvas.
        EXPECT_EQ(q, quads.size());
        // Removing the line leaves the canvas empty for the next alignment.
        gui->removeTextElement(name);
    }
}

// A zombie's floating label under the end screen's title: the title's own
// glyph pixels keep the title's colour, since the screen's texts are drawn
// over the floating ones (and the label does reach into them).
TEST_F(GuiWindow, ScreenTextsAreDrawnOverFloatingTexts)
{
    GUIManager* gui = &GUIManager::getSingleton();
    gui->init();
    // The floating label is projected onto the screen through this camera.
    gui->setActiveCamera(ogre_.camera());
    // Straight ahead of the camera: the label is centred on the window.
    Ogre::SceneNode* zombie =
        ogre_.sceneManager()->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0, 0, -10));
    const Ogre::ColourValue titleColour(1.0f, 0.2f, 0.0f, 1.0f);
    const unsigned titlePixel = 0xFF3300;
    // Centred at Height / 2 + 4, the title overlaps the label placed at the window's centre.
    TextElement* title = gui->createTextElement("herodead1", 20, "MMMMMMMM", Ogre::Vector2(Width / 2, Height / 2 + 4),
                                                ALIGN_CENTER, titleColour, -1);
    FloatingTextElement* label = gui->createFloatingTextElement(
        zombie, Ogre::Vector3::ZERO, Ogre::Vector2::ZERO, "100%100%100%", false, Ogre::ColourValue::White);
    // Each call sets both visibilities, updates, renders one frame and reads back the window.
    auto render = [&](bool showTitle, bool showLabel) {
        title->visible_ = showTitle;
        label->visible_ = showLabel;
        gui->update(Ogre::FrameEvent());
        ogre_.renderFrame();
        return screen();
    };

    const std::vector<unsigned> alone = render(true, false);
    std::vector<size_t> glyph;
    // Records the index of every pixel that has the title's colour when the title is drawn alone.
    for (size_t i = 0; i < alone.size(); ++i)
        if (alone[i] == titlePixel)
            glyph.push_back(i);
    ASSERT_GT(glyph.size(), 100u);

    const std::vector<unsigned> labelOnly = render(false, true);
    const size_t reached = std::count_if(glyph.begin(), glyph.end(),
                                         [&](size_t i) { return labelOnly[i] != 0x000000u; });
    ASSERT_GT(reached, 20u) << "the label must lie under the title";

    const std::vector<unsigned> both = render(true, true);
    for (size_t i : glyph)
        ASSERT_EQ(both[i], titlePixel) << "at (" << i % Width << ", " << i / Width << ")";
    // The label is removed through its node before that node is destroyed.
    gui->removeFloatingTextElement(zombie);
    ogre_.sceneManager()->getRootSceneNode()->removeAndDestroyChild(zombie);
}
