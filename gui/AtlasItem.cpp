/*
 * Makes atlas items on the heap, owned by the caller, from a picture loaded by Ogre, a copy of
 * ARGB bytes, or a glyph coverage bitmap widened to luminance-alpha. The constructor sets size and
 * area, and each factory then fills image_.
 */
#include "gui/AtlasItem.h"

#include <cstring>

namespace Wyrmhollow {

AtlasItem::AtlasItem(const std::string& name, int width, int height)
    : width_(width), height_(height), area_(width * height), name_(name)
{
}

AtlasItem* AtlasItem::fromResource(const std::string& name, const std::string& group)
{
    Ogre::Image image;
    image.load(name, group);
    auto* item = new AtlasItem(name, static_cast<int>(image.getWidth()),
                               static_cast<int>(image.getHeight()));
    item->image_ = std::move(image);
    return item;
}

AtlasItem* AtlasItem::fromArgb(const std::string& name, int width, int height,
                               const unsigned char* pixels)
{
    auto* item = new AtlasItem(name, width, height);
    // The size is widened to size_t before multiplying, so a 3x2 picture copies 24 bytes.
    const size_t bytes = size_t(width) * size_t(height) * 4;
    auto* buffer = OGRE_ALLOC_T(Ogre::uchar, bytes, Ogre::MEMCATEGORY_GENERAL);
    std::memcpy(buffer, pixels, bytes);
    // With the last argument true the image frees the buffer itself, so the item owns the copy.
    item->image_.loadDynamicImage(buffer, width, height, 1, Ogre::PF_A8R8G8B8, true);
    return item;
}

AtlasItem* AtlasItem::fromGlyph(const std::string& fontFile, unsigned pixelSize,
                                unsigned codePoint, int width, int height,
                                const unsigned char* coverage)
{
    auto* item = new AtlasItem(fontFile, width, height);
    item->glyph_ = true;
    item->pixelSize_ = pixelSize;
    item->codePoint_ = codePoint;
    const size_t pixels = size_t(width) * size_t(height);
    auto* buffer = OGRE_ALLOC_T(Ogre::uchar, pixels * 2, Ogre::MEMCATEGORY_GENERAL);
    for (size_t i = 0; i < pixels; ++i) {
        // A coverage byte of 128 becomes the pixel pair (255, 128).
        buffer[2 * i] = 255;
        buffer[2 * i + 1] = coverage[i];
    }
    item->image_.loadDynamicImage(buffer, width, height, 1, Ogre::PF_BYTE_LA, true);
    return item;
}

} // namespace Wyrmhollow
