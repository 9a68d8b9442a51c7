#pragma once
#include <OgreImage.h>

#include <string>

namespace Wyrmhollow {

// One rectangle of an atlas: a picture or a glyph bitmap with its pixels and,
// after packing, its place in the texture.
struct AtlasItem
{
    int width_ = 0, height_ = 0;
    int x_ = 0, y_ = 0; // top-left corner once placed
    int area_ = 0;
    float sortKey_ = 1.0f;
    bool placed_ = false;
    std::string name_; // picture name, or the font file of a glyph
    bool glyph_ = false;
    unsigned pixelSize_ = 0, codePoint_ = 0; // glyphs only
    Ogre::Image image_;

    // A rectangle without pixels (for layout only).
    AtlasItem(const std::string& name, int width, int height);

    // A picture loaded by name from a resource group.
    static AtlasItem* fromResource(const std::string& name, const std::string& group);
    // A picture from memory, 4 bytes a pixel in PF_A8R8G8B8; the item copies the bytes.
    static AtlasItem* fromArgb(const std::string& name, int width, int height,
                               const unsigned char* pixels);
    // A glyph from an 8-bit coverage bitmap (width x height bytes), kept as
    // luminance-alpha pixels (2 bytes a pixel): luminance 255, alpha the coverage.
    static AtlasItem* fromGlyph(const std::string& fontFile, unsigned pixelSize,
                                unsigned codePoint, int width, int height,
                                const unsigned char* coverage);
};

} // namespace Wyrmhollow
