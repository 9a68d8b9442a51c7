#pragma once
#include "gui/AtlasGlyphEntry.h"
#include "gui/AtlasImageEntry.h"
#include "gui/FontFace.h"

#include <OgreResource.h>

#include <map>
#include <string>
#include <vector>

namespace Wyrmhollow {

struct AtlasItem;
struct FontDescription;

// One texture holding a set of pictures and the glyphs of a set of fonts at
// a set of pixel sizes, packed as rectangles, with a material that draws it.
// Immutable once built; look-ups of anything it lacks answer an empty entry.
class Atlas : public Ogre::ManualResourceLoader
{
public:
    Atlas(const std::vector<std::string>& pictureNames, const std::vector<FontDescription>& fonts,
          const std::string& resourceGroup);
    ~Atlas() override;
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    const AtlasImageEntry& getImage(const std::string& name) const;
    const AtlasGlyphEntry& getGlyph(const std::string& fontFile, int pixelSize,
                                    unsigned codePoint) const;
    const std::string& getMaterialName() const { return materialName_; }
    const std::string& getTextureName() const { return textureName_; }
    int getTextureWidth() const { return textureWidth_; }
    int getTextureHeight() const { return textureHeight_; }

    // The texture's manual loader: describes the texture and creates it empty.
    void loadResource(Ogre::Resource* resource) override;

    // Layout, independent of Ogre's rendering. computeTextureSize sets every
    // item's sort key and returns the first texture size and the total area;
    // pack sorts the items and places them all, growing the size as needed;
    // fillRegion places items into one inclusive region and counts them.
    static void computeTextureSize(std::vector<AtlasItem*>& items, int& width, int& height,
                                   int& totalArea);
    static void pack(std::vector<AtlasItem*>& items, int& width, int& height);
    static int fillRegion(std::vector<AtlasItem*>& items, int x0, int y0, int x1, int y1);
    // Smallest power of two not below the value (1 for 0 or less).
    static int nextPowerOfTwo(int value);

private:
    void createTexture(const std::vector<AtlasItem*>& items);

    std::map<std::string, FontFace> glyphs_;
    std::map<std::string, AtlasImageEntry> images_;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    int totalArea_ = 0;
    std::string materialName_;
    std::string textureName_;
};

} // namespace Wyrmhollow
