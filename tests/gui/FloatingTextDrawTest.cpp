// The floating texts' quads, checked against glyphs looked up one by one in
// the atlas and placed by hand, in a real window under Xvfb.
#include "gui/Atlas.h"
#include "gui/AtlasFontGlyphs.h"
#include "gui/AtlasGlyphEntry.h"
#include "gui/Canvas.h"
#include "gui/CanvasQuad.h"
#include "gui/DisplayText.h"
#include "gui/FloatingTextCanvas.h"
#include "gui/FontDescription.h"
#include "gui/TextCanvas.h"
#include "tests/support/WindowedOgre.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

using namespace Wyrmhollow;

namespace {

// This font is given to both the canvas and every atlas lookup in expectedQuads, so drawn and
// expected glyphs come from the same entries.
const char* const Font = "LucidaSans.ttf";
// Window size, which expectedQuads also uses for the clip rectangle and the pixel-to-clip-space
// mapping, so it must match the window.
const int Width = 640, Height = 480;

class FloatingTextDraw : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetUp adds the core media and calls sceneManager() once, so the scene exists before each
        // test body fetches it again.
        ogre_.addCoreMedia();
        ogre_.sceneManager();
    }

    Testing::WindowedOgre ogre_{Width, Height};
};

// The quads of the canvas's texts as drawn glyph by glyph from the atlas:
// centred on the projected point, the space as wide as an 'x', every other
// character a shadow one pixel down and right and then itself, cut to the
// viewport, in clip space.
std::vector<CanvasQuad> expectedQuads(const FloatingTextCanvas& canvas, const Atlas& atlas)
{
    // Shadows are black at 70% alpha, whatever the text's colour.
    const Ogre::ColourValue shadow(0.0f, 0.0f, 0.0f, 0.7f);
    Ogre::RenderSystem* rs = Ogre::Root::getSingleton().getRenderSystem();
    // The render system's texel offsets are added to every pixel edge before the mapping below.
    const float offsetX = rs->getHorizontalTexelOffset(), offsetY = rs->getVerticalTexelOffset();
    std::vector<CanvasQuad> quads;
    auto place = [&](const AtlasGlyphEntry& glyph, int x, int y, const Ogre::ColourValue& colour) {
        if (glyph.missing_)
            return;
        Canvas::PixelQuad q{x, y, x + glyph.width_, y + glyph.height_,
                            glyph.left_, glyph.top_, glyph.right_, glyph.bottom_};
        // Glyphs wholly off screen are dropped first; clipQuad then trims the rest and rejects
        // empty results, such as a quad that starts exactly at Width.
        if (x > Width || q.right_ < 0 || y > Height || q.bottom_ < 0 ||
            !Canvas::clipQuad(q, 0, 0, Width, Height))
            return;
        // Pixels map to clip space with x running from 0..640 onto -1..1 and y flipped, so pixel
        // row 0 becomes +1 and row 480 becomes -1.
        const float x0 = (float(q.left_) + offsetX) / float(Width) * 2.0f - 1.0f;
        const float x1 = (float(q.right_) + offsetX) / float(Width) * 2.0f - 1.0f;
        const float y0 = 1.0f - (float(q.top_) + offsetY) / float(Height) * 2.0f;
        const float y1 = 1.0f - (float(q.bottom_) + offsetY) / float(Height) * 2.0f;
        CanvasQuad quad;
        // Corners run top-left, bottom-left, bottom-right, top-right, and the texture coordinates
        // follow the same order.
        quad.positions_[0] = {x0, y0};
        quad.positions_[1] = {x0, y1};
        quad.positions_[2] = {x1, y1};
        quad.positions_[3] = {x1, y0};
        quad.textureCoordinates_[0] = {q.texLeft_, q.texTop_};
        quad.textureCoordinates_[1] = {q.texLeft_, q.texBottom_};
        quad.textureCoordinates_[2] = {q.texRight_, q.texBottom_};
        quad.textureCoordinates_[3] = {q.texRight_, q.texTop_};
        for (Ogre::ColourValue& c : quad.colours_)
            c = colour;
        quads.push_back(quad);
    };
    for (const FloatingTextElement* element : canvas.getDrawList()) {
        // The integer part of projected_.z is the size step, which fontSizeOfStep turns into a
        // pixel size.
        const int size = FloatingTextCanvas::fontSizeOfStep(int(element->projected_.z));
        // Projected coordinates plus the screen offset are fractions of the window; they are
        // scaled to pixels and truncated.
        const int sx = int((element->projected_.x + element->screenOffset_.x) * float(Width));
        const int y = int((element->projected_.y + element->screenOffset_.y) * float(Height));
        const float space = atlas.getGlyph(Font, size, 'x').advance_;
        // Centring counts every character as one space width: four characters with an 'x' advance
        // of 8 start the pen 16 pixels left of sx.
        float pen = float(sx) - float(element->text_.size()) * space * 0.5f;
        for (size_t i = 0; i < element->text_.size(); ++i) {
            const unsigned c = element->text_[i];
            if (c == ' ') {
                pen += space;
                continue;
            }
            const AtlasGlyphEntry& glyph = atlas.getGlyph(Font, size, c);
            // The shadow goes in before the glyph, one pixel right and down, so the glyph's quad
            // follows it in the list; bearingY is subtracted because y is the baseline.
            place(glyph, int(pen + glyph.bearingX_ + 1.0f), int(float(y) - glyph.bearingY_ + 1.0f),
                  shadow);
            place(glyph, int(pen + glyph.bearingX_), int(float(y) - glyph.bearingY_),
                  element->colour_);
            pen += glyph.advance_;
        }
    }
    return quads;
}

// Positions, texture coordinates and colours are compared exactly, so expectedQuads must repeat
// the canvas's arithmetic; the first mismatch stops the check.
void expectSameQuads(const std::vector<CanvasQuad>& drawn, const std::vector<CanvasQuad>& expected,
                     const char* when)
{
    ASSERT_EQ(drawn.size(), expected.size()) << when;
    for (size_t i = 0; i < drawn.size(); ++i) {
        for (int k = 0; k < 4; ++k) {
            ASSERT_EQ(drawn[i].positions_[k], expected[i].positions_[k]) << when << ", quad " << i;
            ASSERT_EQ(drawn[i].textureCoordinates_[k], expected[i].textureCoordinates_[k])
                << when << ", quad " << i;
            ASSERT_EQ(drawn[i].colours_[k], expected[i].colours_[k]) << when << ", quad " << i;
        }
    }
}

} // namespace

// AtlasFontGlyphs must hand back the very entry the atlas returns, compared by address. The cases
// include odd sizes, a font the atlas lacks, control codes and code points past the basic plane.
TEST_F(FloatingTextDraw, FontGlyphsAnswerTheAtlasEntries)
{
    Atlas atlas({}, TextCanvas::guiFonts(Font), "Kestrun");
    const unsigned codePoints[] = {0,   31,   ' ',  '!',    '0',    '9',
                                   'A', 'x',  '~',  127,    128,    0xA6,
                                   0xE9, 0x20AC, ReplacementCharacter, 0xFFFF, 0x10000};
    const int sizes[] = {-1, 0, 9, 10, 15, 20, 21};
    for (const char* font : {Font, "Other.ttf"}) {
        for (int size : sizes) {
            const AtlasFontGlyphs glyphs(atlas, font, size);
            EXPECT_EQ(glyphs.getPixelSize(), size);
            for (unsigned c : codePoints) {
                EXPECT_EQ(&glyphs.get(c), &atlas.getGlyph(font, size, c))
                    << font << " at " << size << ", code point " << c;
            }
        }
    }
    // Not only empty entries were compared: the GUI sizes have glyphs in
    // and beyond the table.
    for (int size : {10, 15, 20}) {
        EXPECT_FALSE(atlas.getGlyph(Font, size, 'A').missing_) << size;
        EXPECT_FALSE(atlas.getGlyph(Font, size, 0xA6).missing_) << size;
    }
}

// Elements stand from 5 to 420 units in front of the camera, some off the window's edges and one
// with empty text, and every one of them still counts in the draw list.
TEST_F(FloatingTextDraw, QuadsAreThoseOfTheGlyphsLookedUpOneByOne)
{
    FloatingTextCanvas canvas(Font);
    canvas.init();
    Ogre::SceneManager* scene = ogre_.sceneManager();
    Ogre::Camera* camera = ogre_.camera();

    // Near to far (every size step is met), at the window's edges (cut there),
    // with spaces, digits, non-ASCII glyphs and characters the font lacks.
    const struct
    {
        Ogre::Vector3 position;
        Ogre::Vector2 screenOffset;
        const char* text;
        Ogre::ColourValue colour;
    } cases[] = {
        {{0, 0, -5}, {0, -0.05f}, "100%", Ogre::ColourValue::Green},
        {{1, 1, -40}, {0, 0}, "7", Ogre::ColourValue::Red},
        {{-2, 0, -80}, {0, 0}, " 5 0 ", Ogre::ColourValue(1, 1, 0, 0.5f)},
        {{3, -1, -150}, {0, 0}, "Ab~\xc2\xa6", Ogre::ColourValue::White},
        {{0, 2, -250}, {0, 0}, "\xc3\xa9\xe2\x82\xac!", Ogre::ColourValue::Blue},
        {{0, 0, -420}, {0, 0}, "far away", Ogre::ColourValue::White},
        {{-3.4f, 0, -6}, {0, 0}, "left edge", Ogre::ColourValue::White},
        {{0, 2.0f, -6}, {0, 0}, "top edge", Ogre::ColourValue::White},
        {{0, 0, -8}, {0.5f, 0.5f}, "right corner", Ogre::ColourValue::White},
        {{0, 0, -8}, {0, 0}, "", Ogre::ColourValue::White},
    };
    std::vector<Ogre::SceneNode*> nodes;
    for (const auto& c : cases) {
        nodes.push_back(scene->getRootSceneNode()->createChildSceneNode(c.position));
        canvas.createElement(nodes.back(), Ogre::Vector3(0, 0.5f, 0), c.screenOffset, c.text, true,
                             c.colour);
    }
    // Updating the node tree first makes the derived positions current for the projection in
    // canvas.update.
    scene->getRootSceneNode()->_update(true, false);
    canvas.update(camera);
    ASSERT_EQ(canvas.getDrawList().size(), std::size(cases));
    // More than 40 quads shows that real glyphs were drawn, so the comparison is not between two
    // empty lists.
    ASSERT_GT(canvas.getCanvas()->getQuads().size(), 40u);
    expectSameQuads(canvas.getCanvas()->getQuads(), expectedQuads(canvas, *canvas.getAtlas()),
                    "first frame");

    // Texts, colours and distances change between frames: the next frame
    // draws what the elements hold then.
    for (size_t i = 0; i < nodes.size(); ++i) {
        FloatingTextElement* element = canvas.findElement(nodes[i]);
        element->text_ = Ogre::UTFString(i % 2 ? "42%" : "Wm ~");
        element->colour_ = Ogre::ColourValue(0.1f * float(i), 0.5f, 0.2f, 1.0f);
    }
    camera->getParentSceneNode()->setPosition(0.5f, 0.2f, -3.0f);
    scene->getRootSceneNode()->_update(true, false);
    canvas.update(camera);
    ASSERT_FALSE(canvas.getDrawList().empty());
    expectSameQuads(canvas.getCanvas()->getQuads(), expectedQuads(canvas, *canvas.getAtlas()),
                    "texts changed, camera moved");

    // A new atlas: the texts are drawn from it.
    canvas.init();
    canvas.update(camera);
    expectSameQuads(canvas.getCanvas()->getQuads(), expectedQuads(canvas, *canvas.getAtlas()),
                    "after a new atlas");

    // Each node finds its own element until it is removed, whatever goes
    // before or after it.
    std::vector<FloatingTextElement*> elements;
    for (Ogre::SceneNode* node : nodes)
        elements.push_back(canvas.findElement(node));
    // Even-indexed elements are removed; the odd ones must still be found at the same addresses.
    for (size_t i = 0; i < nodes.size(); i += 2)
        canvas.removeElement(nodes[i]);
    EXPECT_EQ(canvas.size(), nodes.size() / 2);
    for (size_t i = 0; i < nodes.size(); ++i)
        EXPECT_EQ(canvas.findElement(nodes[i]), i % 2 ? elements[i] : nullptr) << i;
    canvas.update(camera);
    EXPECT_EQ(canvas.getDrawList().size(), nodes.size() / 2);
    expectSameQuads(canvas.getCanvas()->getQuads(), expectedQuads(canvas, *canvas.getAtlas()),
                    "half of the texts removed");
    // Each element is removed before its node is destroyed.
    for (Ogre::SceneNode* node : nodes) {
        canvas.removeElement(node);
        scene->destroySceneNode(node);
    }
    EXPECT_EQ(canvas.size(), 0u);
}
