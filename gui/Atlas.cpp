/*
 * Packs font glyphs, named pictures and a small white square into one A8R8G8B8 texture, and keeps
 * the normalised rectangle of each image name and each font glyph in that texture. The constructor
 * gathers the items into a list that owns them and sizes the texture from their total area. It
 * then sorts and packs them, doubling a side until everything fits, writes their pixels, and
 * records each item's rectangle in the image map or in its font face's glyph entry. The atlas is
 * the manual loader of its texture, so loadResource sets the texture up whenever the texture
 * manager loads it. Lookups of unknown names return shared empty entries instead of failing.
 */
#include "gui/Atlas.h"

#include "gui/AtlasPacker.h"

#include "core/Exceptions.h"
#include "gui/AtlasItem.h"
#include "gui/FontDescription.h"

#include <OgreCommon.h>
#include <OgreException.h>
#include <OgreHardwareBuffer.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreLogManager.h>
#include <OgreMaterial.h>
#include <OgreMaterialManager.h>
#include <OgrePixelFormat.h>
#include <OgrePass.h>
#include <OgreResourceGroupManager.h>
#include <OgreStringConverter.h>
#include <OgreTechnique.h>
#include <OgreTexture.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>
#include <OgreTimer.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace Wyrmhollow {

namespace {

unsigned atlasCounter = 0; // never reset: texture and material names stay unique

// getImage and getGlyph return references to these for unknown names or sizes.
const AtlasImageEntry EmptyImage;
const AtlasGlyphEntry EmptyGlyph;

// The item list owns its items until the atlas is built.
struct ItemList
{
    std::vector<AtlasItem*> items;
    // The items are deleted when the constructor's local list goes out of scope, whether it
    // returns or throws. Only the rectangles copied from them outlive it.
    ~ItemList()
    {
        for (AtlasItem* item : items)
            delete item;
    }
};

// Copies a picture or glyph into its place in the A8R8G8B8 texture. The
// formats that the picture codec and the glyph rasteriser give are
// converted here directly; Ogre's general conversion, which unpacks every
// pixel to floating point and back, takes the rest.
void copyIntoArgb(const Ogre::PixelBox& source, const Ogre::PixelBox& target)
{
    const size_t width = source.getWidth(), height = source.getHeight();
    const size_t sourcePixel = Ogre::PixelUtil::getNumElemBytes(source.format);
    const Ogre::PixelFormat format = source.format;
    // The direct path is taken only for an A8R8G8B8 target and one of these four byte formats; a
    // PF_L8 source, for example, goes through bulkPixelConversion.
    const bool direct = target.format == Ogre::PF_A8R8G8B8 &&
                        (format == Ogre::PF_BYTE_LA || format == Ogre::PF_BYTE_RGBA ||
                         format == Ogre::PF_BYTE_RGB || format == Ogre::PF_A8R8G8B8);
    if (!direct) {
        Ogre::PixelUtil::bulkPixelConversion(source, target);
        return;
    }
    const Ogre::uchar* sourceBase = source.getTopLeftFrontPixelPtr();
    Ogre::uchar* targetBase = target.getTopLeftFrontPixelPtr();
    for (size_t y = 0; y < height; ++y) {
        // rowPitch counts pixels, so a source row starts at pitch times bytes per pixel, and a
        // target row at pitch times 4.
        const Ogre::uchar* in = sourceBase + y * source.rowPitch * sourcePixel;
        auto* out = reinterpret_cast<Ogre::uint32*>(targetBase + y * target.rowPitch * 4);
        if (format == Ogre::PF_A8R8G8B8) {
            // The formats match, so each row is a plain copy of width × 4 bytes.
            std::memcpy(out, in, width * 4);
            continue;
        }
        for (size_t x = 0; x < width; ++x, in += sourcePixel) {
            Ogre::uint32 a, r, g, b;
            if (format == Ogre::PF_BYTE_LA) {
                // The grey value fills all three colour channels: LA bytes (0x80, 0xC0) become
                // 0xC0808080.
                r = g = b = in[0];
                a = in[1];
            } else {
                r = in[0];
                g = in[1];
                b = in[2];
                // RGB has no alpha, so the pixel is written fully opaque.
                a = format == Ogre::PF_BYTE_RGBA ? in[3] : 0xFF;
            }
            // Alpha goes into the top byte: RGBA bytes 10 20 30 40 (hex) give 0x40102030.
            out[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
}

} // namespace

Atlas::Atlas(const std::vector<std::string>& pictureNames,
             const std::vector<FontDescription>& fonts, const std::string& resourceGroup)
{
    Ogre::Timer timer;
    ItemList list;
    // Each FontFace appends its glyph items to the shared list. A later description with the same
    // font file replaces the earlier face in the map.
    for (const FontDescription& font : fonts)
        glyphs_[font.fontFile_] = FontFace(font, resourceGroup, list.items);
    for (const std::string& name : pictureNames)
        list.items.push_back(AtlasItem::fromResource(name, resourceGroup));
    // Sixteen bytes make 2×2 pixels of four bytes each, all 0xFF.
    const unsigned char white[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    list.items.push_back(AtlasItem::fromArgb("VertexColor", 2, 2, white));

    // pack may enlarge the size that computeTextureSize chose, and createTexture uses the final
    // size.
    computeTextureSize(list.items, textureWidth_, textureHeight_, totalArea_);
    pack(list.items, textureWidth_, textureHeight_);
    createTexture(list.items);

    const float width = static_cast<float>(textureWidth_);
    const float height = static_cast<float>(textureHeight_);
    size_t glyphEntries = 0;
    for (const AtlasItem* item : list.items) {
        // The coordinates are fractions of the texture: an item at x 64 with width 32 in a
        // 256-wide texture gets left 0.25 and right 0.375.
        const float left = item->x_ / width, top = item->y_ / height;
        const float right = (item->x_ + item->width_) / width;
        const float bottom = (item->y_ + item->height_) / height;
        if (item->glyph_) {
            auto face = glyphs_.find(item->name_);
            AtlasGlyphEntry* entry =
                face == glyphs_.end() ? nullptr : face->second.findGlyph(item->pixelSize_, item->codePoint_);
            if (!entry)
                continue; // replaced by a later description of the same font
            entry->left_ = left, entry->top_ = top, entry->right_ = right, entry->bottom_ = bottom;
            entry->width_ = item->width_, entry->height_ = item->height_;
            entry->missing_ = false;
        } else {
            AtlasImageEntry& entry = images_[item->name_];
            entry.left_ = left, entry.top_ = top, entry.right_ = right, entry.bottom_ = bottom;
            entry.width_ = item->width_, entry.height_ = item->height_;
            entry.missing_ = false;
        }
    }
    for (const auto& face : glyphs_)
        glyphEntries += face.second.glyphCount();

    const float seconds = timer.getMilliseconds() / 1000.0f;
    // For example, a totalArea of 49152 in a 256×256 texture gives 75%.
    const float efficiency = float(totalArea_) / (float(textureWidth_) * float(textureHeight_)) * 100.0f;
    Ogre::LogManager::getSingleton().logMessage(
        "Atlas loaded in " + Ogre::StringConverter::toString(seconds) + " secs. Packed " +
        std::to_string(glyphEntries) + " font glyphs and " + std::to_string(images_.size() - 1) +
        " textures into " + std::to_string(textureWidth_) + "x" + std::to_string(textureHeight_) +
        ", with an efficiency of " + Ogre::StringConverter::toString(efficiency) + "%.");
}

Atlas::~Atlas()
{
    // Each name is removed only if its manager still exists and the name was set, so an atlas
    // destroyed after Ogre's managers leaves them alone.
    if (auto* materials = Ogre::MaterialManager::getSingletonPtr())
        if (!materialName_.empty())
            materials->remove(materialName_, Ogre::RGN_DEFAULT);
    if (auto* textures = Ogre::TextureManager::getSingletonPtr())
        if (!textureName_.empty())
            textures->remove(textureName_, Ogre::RGN_DEFAULT);
}

const AtlasImageEntry& Atlas::getImage(const std::string& name) const
{
    auto it = images_.find(name);
    return it == images_.end() ? EmptyImage : it->second;
}

const AtlasGlyphEntry& Atlas::getGlyph(const std::string& fontFile, int pixelSize,
                                       unsigned codePoint) const
{
    auto face = glyphs_.find(fontFile);
    // A negative size is rejected before the unsigned cast, which would otherwise turn -1 into a
    // huge size.
    if (face == glyphs_.end() || pixelSize < 0)
        return EmptyGlyph;
    const AtlasGlyphEntry* entry =
        face->second.findGlyph(static_cast<unsigned>(pixelSize), codePoint);
    return entry ? *entry : EmptyGlyph;
}

void Atlas::loadResource(Ogre::Resource* resource)
{
    auto* texture = static_cast<Ogre::Texture*>(resource);
    // This only allocates the texture with the atlas's size and format; createTexture writes the
    // pixels after the load.
    texture->setTextureType(Ogre::TEX_TYPE_2D);
    texture->setWidth(textureWidth_);
    texture->setHeight(textureHeight_);
    texture->setNumMipmaps(0);
    texture->setFormat(Ogre::PF_A8R8G8B8);
    texture->setUsage(Ogre::TU_STATIC_WRITE_ONLY);
    texture->createInternalResources();
}

int Atlas::nextPowerOfTwo(int value)
{
    // For example, 5 gives 8, 8 gives 8, and any value of 1 or less gives 1.
    int p = 1;
    while (p < value)
        p <<= 1;
    return p;
}

void Atlas::computeTextureSize(std::vector<AtlasItem*>& items, int& width, int& height,
                               int& totalArea)
{
    totalArea = 0;
    int maxW = 0, maxH = 0;
    float spread = 0.0f;
    for (const AtlasItem* item : items) {
        totalArea += item->area_;
        maxW = std::max(maxW, item->width_);
        maxH = std::max(maxH, item->height_);
        const int longer = std::max(item->width_, item->height_);
        const int shorter = std::min(item->width_, item->height_);
        // spread sums each item's shape factor (longer + 1) / (shorter + 1) weighted by its area:
        // a 31×7 item with area_ 217 adds 32 × 217 / 8 = 868.
        spread += float(longer + 1) * float(item->area_) / float(shorter + 1);
    }
    const float total = totalArea > 0 ? float(totalArea) : 1.0f;
    // m is half the area-weighted mean of the shape factors.
    const float m = 0.5f * spread / total;
    for (AtlasItem* item : items) {
        const float a = float(std::max(item->width_, item->height_) + 1) /
                        float(std::min(item->width_, item->height_) + 1);
        const float s = float(item->area_) / total;
        // s is the item's share of the total area. Larger and more elongated items get bigger
        // keys, and pack places bigger keys first; for a square item, where a is 1, the key is
        // just s.
        item->sortKey_ = std::pow(a, s + m) * s;
    }

    // The side is the square root of the area with 2% slack: a totalArea of 10000 gives
    // ceil(sqrt(10200)) = 101.
    const int side = static_cast<int>(std::ceil(std::sqrt(double(totalArea) * 1.02)));
    // If the widest item is wider than that side, it fixes the width, and the height covers either
    // the area divided by the width or the tallest item.
    if (maxW > side) {
        width = nextPowerOfTwo(maxW);
        height = nextPowerOfTwo(std::max(totalArea / width, maxH));
    } else if (maxH > side) {
        height = nextPowerOfTwo(maxH);
        width = nextPowerOfTwo(std::max(totalArea / height, maxW));
    } else {
        // With a side of 101, s2 is 128 and q is 10000 / 128 = 78. If the widest item is wider
        // than the tallest, the result is 128 wide and nextPowerOfTwo(max(78, maxH)) high.
        const int s2 = nextPowerOfTwo(side);
        const int q = totalArea / s2;
        if (maxW > maxH) {
            width = s2;
            height = nextPowerOfTwo(std::max(q, maxH));
        } else {
            height = s2;
            width = nextPowerOfTwo(std::max(q, maxW));
        }
    }
}

void Atlas::pack(std::vector<AtlasItem*>& items, int& width, int& height)
{
    // A stable sort keeps list order among equal keys, so the same inputs always give the same
    // layout.
    std::stable_sort(items.begin(), items.end(), [](const AtlasItem* a, const AtlasItem* b) {
        return a->sortKey_ > b->sortKey_;
    });
    const int count = static_cast<int>(items.size());
    for (;;) {
        // Every attempt resets placed_ and builds a fresh packer, so nothing carries over from a
        // failed attempt.
        for (AtlasItem* item : items)
            item->placed_ = false;
        AtlasPacker packer(items);
        // The region is inclusive, from 0 to width − 1, and an attempt succeeds only if every item
        // is placed.
        if (packer.fillRegion(0, 0, width - 1, height - 1) == count)
            return;
        // The cap on the sides makes the loop end with an exception before the doubling can
        // overflow int.
        if (width >= (1 << 24) || height >= (1 << 24))
            throwOgreException(Ogre::Exception::ERR_INTERNAL_ERROR,
                               "The atlas items cannot be packed into one texture.", "Atlas::pack");
        // The smaller side is doubled, or the height when both are equal: 256×256 becomes 256×512,
        // then 512×512.
        if (width < height)
            width *= 2;
        else
            height *= 2;
    }
}

int Atlas::fillRegion(std::vector<AtlasItem*>& items, int x0, int y0, int x1, int y1)
{
    // This packs into any inclusive rectangle with a fresh packer and does not reset the placed_
    // flags first.
    AtlasPacker packer(items);
    return packer.fillRegion(x0, y0, x1, y1);
}

void Atlas::createTexture(const std::vector<AtlasItem*>& items)
{
    // The same number names both the texture and the material.
    const unsigned n = atlasCounter++;
    const std::string textureName = "AtlasTexture_" + std::to_string(n);
    Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().createManual(
        textureName, Ogre::RGN_DEFAULT, Ogre::TEX_TYPE_2D, textureWidth_, textureHeight_, 0,
        Ogre::PF_A8R8G8B8, Ogre::TU_STATIC_WRITE_ONLY, this);
    textureName_ = textureName;
    texture->load(); // runs loadResource, so the pixels can be written now

    Ogre::HardwarePixelBufferSharedPtr buffer = texture->getBuffer();
    // A discard lock does not keep the old contents, so every row is zeroed first, and gaps left
    // by packing come out as transparent black.
    buffer->lock(Ogre::HardwareBuffer::HBL_DISCARD);
    const Ogre::PixelBox& box = buffer->getCurrentLock();
    // Row pitch counts pixels: every row is addressed through the pixel box.
    const size_t pixelBytes = Ogre::PixelUtil::getNumElemBytes(box.format);
    for (size_t row = 0; row < box.getHeight(); ++row)
        std::memset(box.data + row * box.rowPitch * pixelBytes, 0, box.getWidth() * pixelBytes);
    for (const AtlasItem* item : items) {
        // Items with no size or no pixel data keep their rectangle, but nothing is copied for
        // them.
        if (item->width_ <= 0 || item->height_ <= 0 || item->image_.getData() == nullptr)
            continue;
        // The right and bottom bounds of an Ogre::Box are exclusive, so x to x + width covers
        // exactly width pixels.
        const Ogre::Box target(item->x_, item->y_, item->x_ + item->width_,
                               item->y_ + item->height_);
        copyIntoArgb(item->image_.getPixelBox(), box.getSubVolume(target));
    }
    buffer->unlock();

    const std::string materialName = "AtlasMaterial_" + std::to_string(n);
    Ogre::MaterialPtr material =
        Ogre::MaterialManager::getSingleton().create(materialName, Ogre::RGN_DEFAULT);
    materialName_ = materialName;
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    // The material ignores depth and lighting and blends by alpha, so atlas quads draw over
    // whatever is already in the frame.
    pass->setDepthCheckEnabled(false);
    pass->setDepthWriteEnabled(false);
    pass->setLightingEnabled(false);
    pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    Ogre::TextureUnitState* unit = pass->createTextureUnitState(textureName);
    // Unfiltered, clamped sampling reads single texels, so neighbouring items in the atlas do not
    // blend into each other.
    unit->setTextureFiltering(Ogre::FO_NONE, Ogre::FO_NONE, Ogre::FO_NONE);
    unit->setTextureAddressingMode(Ogre::TextureUnitState::TAM_CLAMP);
    material->load();
}

} // namespace Wyrmhollow
