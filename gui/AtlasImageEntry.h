#pragma once

namespace Wyrmhollow {

// Where a picture lies in an atlas texture.
struct AtlasImageEntry
{
    bool missing_ = true;
    float left_ = 0.0f, top_ = 0.0f, right_ = 0.0f, bottom_ = 0.0f; // texture coordinates
    int width_ = 0, height_ = 0;                                    // pixels
};

} // namespace Wyrmhollow
