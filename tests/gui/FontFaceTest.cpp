// Glyphs of the GUI font, rendered with FreeType (no window needed).
#include "PlatformConfig.h"
#include "core/Constants.h"
#include "gui/AtlasItem.h"
#include "gui/FontDescription.h"
#include "gui/FontFace.h"
#include "tests/support/HeadlessOgre.h"

#include <OgreException.h>
#include <OgreResourceGroupManager.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

using namespace Wyrmhollow;

namespace {

// Builds the description that every test here starts from: the GUI font file, the given pixel
// sizes and the shared GUI code-point ranges. Tests then overwrite single fields, such as the file
// name.
FontDescription guiFont(std::vector<unsigned> sizes)
{
    FontDescription font;
    font.fontFile_ = "LucidaSans.ttf";
    font.pixelSizes_ = std::move(sizes);
    font.codePointRanges_.assign(GuiCodePointRanges.begin(), GuiCodePointRanges.end());
    return font;
}

} // namespace

TEST(FontFace, RendersTheListedSizesAndCodePointsOnly)
{
    Testing::HeadlessOgre ogre;
    // The font is inside the zipped Core.dll archive, which is registered under the "Kestrun"
    // group. Without this location the face has nothing to open.
    ogre.addResourceLocation(std::string(WH_RUN_DIR) + "/Core.dll", "Zip", "Kestrun");
    std::vector<AtlasItem*> items;
    // Found in "Kestrun" although "General" is asked.
    FontFace face(guiFont({12, 20}), "General", items);

    EXPECT_EQ(face.findGlyph(12, ' '), nullptr); // empty bitmap: no entry
    EXPECT_EQ(face.findGlyph(14, 'A'), nullptr); // size not listed
    EXPECT_EQ(face.findGlyph(12, 31), nullptr);  // outside 32..166
    EXPECT_EQ(face.findGlyph(12, 0x20AC), nullptr);
    // 'A' has a visible bitmap at a listed size, so it must produce an entry, unlike the space
    // above.
    ASSERT_NE(face.findGlyph(12, 'A'), nullptr);
    ASSERT_NE(face.findGlyph(20, '~'), nullptr);
    // The face pushes one item per entry into the vector it is given, so the two counts must
    // agree. More than 180 items means both sizes, 12 and 20, contributed about a full printable
    // range each.
    EXPECT_EQ(items.size(), face.glyphCount());
    EXPECT_GT(items.size(), 2u * 90u);

    for (const AtlasItem* item : items) {
        ASSERT_TRUE(item->glyph_);
        EXPECT_EQ(item->name_, "LucidaSans.ttf");
        EXPECT_EQ(item->image_.getFormat(), Ogre::PF_BYTE_LA);
        EXPECT_EQ(int(item->image_.getWidth()), item->width_);
        EXPECT_EQ(int(item->image_.getHeight()), item->height_);
        const Ogre::uchar* data = item->image_.getData();
        // Each pixel is a luminance-alpha pair, so data[2 * i] is the luminance. Every glyph must
        // be pure white, with its shape held in alpha only; area_ bounds the walk.
        for (int i = 0; i < item->area_; ++i)
            ASSERT_EQ(data[2 * i], 255) << "luminance of " << item->codePoint_;
    }

    // Metrics are FreeType's 26.6 values in pixels.
    FT_Library library;
    FT_Face ftFace;
    // A second, separate FreeType library loads the same file bytes, so the face's metrics can be
    // checked against FreeType's own.
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    const std::string font = Ogre::ResourceGroupManager::getSingleton()
                                 .openResource("LucidaSans.ttf", "Kestrun")
                                 ->getAsString();
    ASSERT_EQ(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(font.data()),
                                 FT_Long(font.size()), 0, &ftFace),
              0);
    FT_Set_Pixel_Sizes(ftFace, 0, 20);
    FT_Load_Char(ftFace, 'g', FT_LOAD_DEFAULT);
    const AtlasGlyphEntry* g = face.findGlyph(20, 'g');
    ASSERT_NE(g, nullptr);
    // Dividing by 64 turns the fixed-point units into pixels. For example, a horiAdvance of 704 is
    // an advance of 11 pixels.
    EXPECT_FLOAT_EQ(g->advance_, ftFace->glyph->metrics.horiAdvance / 64.0f);
    EXPECT_FLOAT_EQ(g->bearingX_, ftFace->glyph->metrics.horiBearingX / 64.0f);
    EXPECT_FLOAT_EQ(g->bearingY_, ftFace->glyph->metrics.horiBearingY / 64.0f);
    EXPECT_GT(g->advance_, 5.0f);
    FT_Done_Face(ftFace);
    FT_Done_FreeType(library);
    // The caller owns the items the face pushed into the vector and must free them.
    for (AtlasItem* item : items)
        delete item;
}

TEST(FontFace, AMissingFontFileFailsInOgre)
{
    Testing::HeadlessOgre ogre;
    std::vector<AtlasItem*> items;
    FontDescription font = guiFont({12});
    font.fontFile_ = "NoSuchFont.ttf";
    // No location is registered here, so the file is found in no group. The test expects Ogre's
    // own exception, and no item may be left behind.
    EXPECT_THROW(FontFace(font, "General", items), Ogre::Exception);
    EXPECT_TRUE(items.empty());
}

TEST(FontFace, AFileThatIsNoFontThrowsFreeTypesText)
{
    Testing::HeadlessOgre ogre;
    ogre.addResourceLocation(std::string(WH_RUN_DIR) + "/Core.dll", "Zip", "Kestrun");
    std::vector<AtlasItem*> items;
    FontDescription font = guiFont({12});
    font.fontFile_ = "crosshair_GUI.png"; // found, but a picture
    try {
        FontFace face(font, "Kestrun", items);
        FAIL() << "nothing thrown";
    } catch (const Ogre::InternalErrorException& e) {
        // The exact description and source are compared. The picture is found, so this error comes
        // from FreeType and not from the resource lookup.
        EXPECT_EQ(e.getDescription(), "FreeType could not load a font-face.");
        EXPECT_EQ(e.getSource(), "FontFace::FontFace");
    }
    // A failed construction must leave the caller's vector empty, so nothing has to be freed.
    EXPECT_TRUE(items.empty());
}
