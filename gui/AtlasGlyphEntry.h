#pragma once

namespace Wyrmhollow {

// Metrics of one glyph and where its bitmap lies in an atlas texture.
struct AtlasGlyphEntry
{
    float bearingX_ = 0.0f, bearingY_ = 0.0f, advance_ = 0.0f; // pixels
    bool missing_ = true;
    float left_ = 0.0f, top_ = 0.0f, right_ = 0.0f, bottom_ = 0.0f; // texture coordinates
    int width_ = 0, height_ = 0; // pixels of the bitmap
};

} // namespace Wyrmhollow
