/*
 * Fills a 128-slot table of entry pointers from the atlas once; lookUp asks the atlas anew for
 * every higher code point.
 */
#include "gui/AtlasFontGlyphs.h"

#include "gui/Atlas.h"

namespace Wyrmhollow {

AtlasFontGlyphs::AtlasFontGlyphs(const Atlas& atlas, const std::string& fontFile, int pixelSize)
    : atlas_(&atlas), fontFile_(fontFile), pixelSize_(pixelSize)
{
    for (unsigned c = 0; c < TableSize; ++c)
        table_[c] = &atlas.getGlyph(fontFile_, pixelSize_, c);
}

const AtlasGlyphEntry& AtlasFontGlyphs::lookUp(unsigned codePoint) const
{
    return atlas_->getGlyph(fontFile_, pixelSize_, codePoint);
}

} // namespace Wyrmhollow
