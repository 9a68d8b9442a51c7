#pragma once
#include <array>
#include <string>

namespace Wyrmhollow {

class Atlas;
struct AtlasGlyphEntry;

// The glyphs of one font of an atlas at one pixel size, for drawing many
// texts of that font and size: the code points below 128 are looked up once
// and answered from a table, the others are asked of the atlas. Answers the
// same entries as Atlas::getGlyph; valid while the atlas lives.
class AtlasFontGlyphs
{
public:
    AtlasFontGlyphs(const Atlas& atlas, const std::string& fontFile, int pixelSize);

    const AtlasGlyphEntry& get(unsigned codePoint) const
    {
        return codePoint < TableSize ? *table_[codePoint] : lookUp(codePoint);
    }
    int getPixelSize() const { return pixelSize_; }

private:
    static constexpr unsigned TableSize = 128;

    const AtlasGlyphEntry& lookUp(unsigned codePoint) const;

    const Atlas* atlas_;
    std::string fontFile_;
    int pixelSize_;
    std::array<const AtlasGlyphEntry*, TableSize> table_;
};

} // namespace Wyrmhollow
