/*
 * Reads the font resource into memory, opens it with FreeType and, for each requested pixel size,
 * walks every character the face maps, keeping the ones the description accepts. Each rendered
 * glyph's metrics are stored by size and code point, and its bitmap is appended to the caller's
 * list as an atlas item. A guard object releases the FreeType handles however construction ends.
 * Failures of the library, the face or a size throw, while glyphs that fail to load or render, or
 * that have no bitmap, are skipped.
 */
#include "gui/FontFace.h"

#include "core/Exceptions.h"
#include "gui/AtlasItem.h"
#include "gui/FontDescription.h"

#include <OgreException.h>
#include <OgreResourceGroupManager.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>

namespace Wyrmhollow {

namespace {

const char* const Source = "FontFace::FontFace";

[[noreturn]] void fail(const char* description)
{
    throwOgreException(Ogre::Exception::ERR_INTERNAL_ERROR, description, Source);
}

// Releases the FreeType library and face however the construction ends.
struct FreeTypeHandles
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeTypeHandles()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

std::string readResource(const std::string& name, const std::string& group)
{
    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    std::string where = group;
    // When the given group is missing or lacks the file, any group holding the resource is used
    // instead.
    if (!groups.resourceGroupExists(group) || !groups.resourceExists(group, name))
        where = groups.findGroupContainingResource(name);
    return groups.openResource(name, where)->getAsString();
}

} // namespace

FontFace::FontFace(const FontDescription& description, const std::string& resourceGroup,
                   std::vector<AtlasItem*>& items)
{
    FreeTypeHandles ft;
    if (FT_Init_FreeType(&ft.library) != 0)
        fail("Could not load FreeType library.");

    const std::string data = readResource(description.fontFile_, resourceGroup);
    // The face is opened from the bytes held in data rather than from a file path.
    if (FT_New_Memory_Face(ft.library, reinterpret_cast<const FT_Byte*>(data.data()),
                           static_cast<FT_Long>(data.size()), 0, &ft.face) != 0)
        fail("FreeType could not load a font-face.");

    // Any nonzero lightHinting value selects light hinting for both loading and rendering.
    const FT_Int32 loadFlags = description.lightHinting_ ? FT_LOAD_TARGET_LIGHT : FT_LOAD_DEFAULT;
    const FT_Render_Mode renderMode =
        description.lightHinting_ ? FT_RENDER_MODE_LIGHT : FT_RENDER_MODE_NORMAL;

    for (unsigned size : description.pixelSizes_) {
        if (FT_Set_Pixel_Sizes(ft.face, 0, size) != 0)
            fail("FreeType could not set a font-size.");
        // The table is created for the size even if no glyph survives, and a size listed twice
        // reuses its table.
        std::map<unsigned, AtlasGlyphEntry>& table = glyphs_[size];

        FT_UInt glyphIndex = 0;
        // FreeType reports glyph index 0 when no character is left, which ends the walk.
        for (FT_ULong codePoint = FT_Get_First_Char(ft.face, &glyphIndex); glyphIndex != 0;
             codePoint = FT_Get_Next_Char(ft.face, codePoint, &glyphIndex)) {
            if (!description.containsCodePoint(static_cast<unsigned>(codePoint)))
                continue;
            if (FT_Load_Glyph(ft.face, glyphIndex, loadFlags) != 0)
                continue;
            FT_GlyphSlot slot = ft.face->glyph;
            if (FT_Render_Glyph(slot, renderMode) != 0)
                continue;
            const FT_Bitmap& bitmap = slot->bitmap;
            // Characters with an empty bitmap, such as spaces, get no entry and so no stored
            // advance.
            if (!bitmap.buffer || (bitmap.rows == 0 && bitmap.width == 0))
                continue;

            // The pitch is the picture width (a gray bitmap's rows are not padded).
            const int width = std::abs(bitmap.pitch);
            const int height = static_cast<int>(bitmap.rows);
            AtlasGlyphEntry& entry = table[static_cast<unsigned>(codePoint)];
            // The entry is reset so that a repeated size overwrites the earlier values.
            entry = AtlasGlyphEntry();
            // FreeType metrics are in 26.6 fixed point, so dividing by 64 gives pixels: 640
            // becomes 10.
            entry.bearingX_ = slot->metrics.horiBearingX / 64.0f;
            entry.bearingY_ = slot->metrics.horiBearingY / 64.0f;
            entry.advance_ = slot->metrics.horiAdvance / 64.0f;
            items.push_back(AtlasItem::fromGlyph(description.fontFile_, size,
                                                 static_cast<unsigned>(codePoint), width,
                                                 height, bitmap.buffer));
        }
    }
}

AtlasGlyphEntry* FontFace::findGlyph(unsigned pixelSize, unsigned codePoint)
{
    auto sizeIt = glyphs_.find(pixelSize);
    if (sizeIt == glyphs_.end())
        return nullptr;
    auto it = sizeIt->second.find(codePoint);
    return it == sizeIt->second.end() ? nullptr : &it->second;
}

const AtlasGlyphEntry* FontFace::findGlyph(unsigned pixelSize, unsigned codePoint) const
{
    // The const overload forwards to the non-const search, which only reads.
    return const_cast<FontFace*>(this)->findGlyph(pixelSize, codePoint);
}

size_t FontFace::glyphCount() const
{
    size_t count = 0;
    // The count adds up the glyphs of every pixel size.
    for (const auto& size : glyphs_)
        count += size.second.size();
    return count;
}

} // namespace Wyrmhollow
