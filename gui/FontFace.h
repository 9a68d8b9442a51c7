#pragma once
#include "gui/AtlasGlyphEntry.h"

#include <map>
#include <string>
#include <vector>

namespace Wyrmhollow {

struct AtlasItem;
struct FontDescription;

// The glyphs of one font file, by pixel size and code point. Rendering them
// with FreeType appends one atlas item per glyph bitmap.
class FontFace
{
public:
    using GlyphTable = std::map<unsigned, std::map<unsigned, AtlasGlyphEntry>>;

    FontFace() = default;
    // Renders every listed size and code point of the font, found in the
    // given resource group (or any other), and appends the glyph items.
    // Throws Ogre's internal-error exception when FreeType fails.
    FontFace(const FontDescription& description, const std::string& resourceGroup,
             std::vector<AtlasItem*>& items);

    // The entry of a glyph, or null when the face has none.
    AtlasGlyphEntry* findGlyph(unsigned pixelSize, unsigned codePoint);
    const AtlasGlyphEntry* findGlyph(unsigned pixelSize, unsigned codePoint) const;
    size_t glyphCount() const;

private:
    GlyphTable glyphs_;
};

} // namespace Wyrmhollow
