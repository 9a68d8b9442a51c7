#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Wyrmhollow {

// One font request of an atlas: a font file, the pixel sizes to render it at
// and the code points to take from it.
struct FontDescription
{
    using CodePointRange = std::pair<unsigned, unsigned>; // inclusive first, last

    std::string fontFile_;
    std::vector<unsigned> pixelSizes_;            // in request order
    std::vector<CodePointRange> codePointRanges_; // empty: every code point
    uint16_t lightHinting_ = 0;

    // True when the range list is empty or one range holds the code point.
    bool containsCodePoint(unsigned codePoint) const;
};

} // namespace Wyrmhollow
