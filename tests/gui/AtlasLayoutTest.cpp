// Packing of atlas items, without any rendering.
#include "gui/Atlas.h"
#include "gui/AtlasItem.h"
#include "gui/FontDescription.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace Wyrmhollow;

namespace {

struct Items
{
    std::vector<std::unique_ptr<AtlasItem>> owned;
    std::vector<AtlasItem*> list;
    void add(const std::string& name, int w, int h)
    {
        owned.push_back(std::make_unique<AtlasItem>(name, w, h));
        list.push_back(owned.back().get());
    }
};

bool overlap(const AtlasItem& a, const AtlasItem& b)
{
    return a.x_ < b.x_ + b.width_ && b.x_ < a.x_ + a.width_ && a.y_ < b.y_ + b.height_ &&
           b.y_ < a.y_ + a.height_;
}

} // namespace

TEST(AtlasPack, RandomSetsPackWithoutOverlapInsideTheTexture)
{
    std::mt19937 random(20261214);
    for (int round = 0; round < 40; ++round) {
        Items items;
        std::uniform_int_distribution<int> count(1, 150), side(1, 40);
        const int n = count(random);
        for (int i = 0; i < n; ++i)
            items.add("item" + std::to_string(i), side(random), side(random));
        // One picture wider than the square root of the whole area.
        items.add("wide", 300 + round * 17, 5);
        items.add("VertexColor", 2, 2);

        int width = 0, height = 0, total = 0;
        Atlas::computeTextureSize(items.list, width, height, total);
        Atlas::pack(items.list, width, height);
        ASSERT_EQ(width, Atlas::nextPowerOfTwo(width));
        ASSERT_EQ(height, Atlas::nextPowerOfTwo(height));
        ASSERT_GE(width, 300 + round * 17);
        for (size_t i = 0; i < items.list.size(); ++i) {
            const AtlasItem& a = *items.list[i];
            ASSERT_TRUE(a.placed_) << a.name_;
            ASSERT_GE(a.x_, 0);
            ASSERT_GE(a.y_, 0);
            ASSERT_LE(a.x_ + a.width_, width) << a.name_;
            ASSERT_LE(a.y_ + a.height_, height) << a.name_;
            for (size_t j = i + 1; j < items.list.size(); ++j)
                ASSERT_FALSE(overlap(a, *items.list[j])) << a.name_ << " and " << items.list[j]->name_;
        }
    }
}

TEST(AtlasPack, TextureSizeTable)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> sizes;
        int width, height;
    };
    const Case cases[] = {
        // 100 squares of 10: side ceil(sqrt(10200)) = 101, S2 = 128, q = 78.
        {"squares", std::vector<std::pair<int, int>>(100, {10, 10}), 128, 128},
        // Wider than the side: width from the picture, height from the area.
        {"wide", {{300, 5}, {10, 10}, {10, 10}}, 512, 16},
        // Taller than the side: height from the picture.
        {"tall", {{5, 300}, {10, 10}}, 16, 512},
        // Within the side, wider than tall: the width is the side's power of two.
        {"wider", {{20, 10}, {20, 10}}, 32, 16},
        // Within the side, taller than wide: the height is the side's power of two.
        {"taller", {{10, 20}, {10, 20}}, 16, 32},
        // The 1280 x 720 loading screen forces a width of 2048.
        {"loading screen", {{1280, 720}, {400, 120}, {200, 210}, {32, 32}}, 2048, 1024},
    };
    for (const Case& c : cases) {
        Items items;
        for (auto [w, h] : c.sizes)
            items.add("x", w, h);
        int width = 0, height = 0, total = 0;
        Atlas::computeTextureSize(items.list, width, height, total);
        EXPECT_EQ(width, c.width) << c.what;
        EXPECT_EQ(height, c.height) << c.what;
    }
}

TEST(AtlasPack, ATieGrowsTheHeightAndEqualKeysKeepTheirOrder)
{
    // Three 8 x 8 items: area 192, side 14, first size 16 x 16 fits them all.
    Items items;
    for (int i = 0; i < 3; ++i)
        items.add("same" + std::to_string(i), 8, 8);
    int width = 0, height = 0, total = 0;
    Atlas::computeTextureSize(items.list, width, height, total);
    ASSERT_EQ(width, 16);
    ASSERT_EQ(height, 16);
    Atlas::pack(items.list, width, height);
    EXPECT_EQ(items.list[0]->name_, "same0");
    EXPECT_EQ(items.list[1]->name_, "same1");
    EXPECT_EQ(items.list[2]->name_, "same2");
    EXPECT_EQ(items.list[0]->x_, 0);
    EXPECT_EQ(items.list[0]->y_, 0);

    // A 10 x 20 item does not fit 16 x 16: the tie grows the height, and
    // 16 x 32 holds it (growing the width first would end at 32 x 32).
    Items tall;
    tall.add("tall", 10, 20);
    width = 16, height = 16;
    Atlas::pack(tall.list, width, height);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 32);
}

TEST(AtlasPack, SortKeysPutLargeAndElongatedItemsFirst)
{
    Items items;
    items.add("small", 4, 4);
    items.add("big", 40, 40);
    items.add("long", 40, 4);
    int width = 0, height = 0, total = 0;
    Atlas::computeTextureSize(items.list, width, height, total);
    EXPECT_EQ(total, 16 + 1600 + 160);
    Atlas::pack(items.list, width, height);
    EXPECT_EQ(items.list[0]->name_, "big");
    EXPECT_EQ(items.list[1]->name_, "long");
    EXPECT_EQ(items.list[2]->name_, "small");
}

TEST(FontDescription, RangesAreInclusiveAndAnEmptyListTakesEverything)
{
    FontDescription font;
    EXPECT_TRUE(font.containsCodePoint(0));
    EXPECT_TRUE(font.containsCodePoint(0x10FFFF));
    font.codePointRanges_ = {{32, 166}, {200, 200}};
    EXPECT_FALSE(font.containsCodePoint(31));
    EXPECT_TRUE(font.containsCodePoint(32));
    EXPECT_TRUE(font.containsCodePoint(166));
    EXPECT_FALSE(font.containsCodePoint(167));
    EXPECT_TRUE(font.containsCodePoint(200));
}

namespace {

// The placement rule written plainly: the first unplaced item of the list
// that fits the region, searched from the start each time.
int plainFill(std::vector<AtlasItem*>& items, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (;;) {
        const int regionW = x1 - x0 + 1, regionH = y1 - y0 + 1;
        AtlasItem* item = nullptr;
        for (AtlasItem* candidate : items)
            if (!candidate->placed_ && candidate->width_ <= regionW && candidate->height_ <= regionH) {
                item = candidate;
                break;
            }
        if (!item)
            return count;
        const int w = item->width_, h = item->height_;
        item->x_ = x0;
        item->y_ = y0;
        item->placed_ = true;
        ++count;
        if ((regionW - w) * h < (regionH - h) * w) {
            if (y0 + h < y1)
                count += plainFill(items, x0, y0 + h, x1, y1);
            if (x0 + w >= x1 || h <= 1)
                return count;
            x0 += w;
            y1 = y0 + h - 1;
        } else {
            if (x0 + w < x1)
                count += plainFill(items, x0 + w, y0, x1, y1);
            if (y0 + h >= y1 || w <= 1)
                return count;
            x1 = x0 + w - 1;
            y0 += h;
        }
    }
}

} // namespace

// The packing no longer searches the list from its start for every item (16
// times the items took 105 to 199 times as long); it must still place every
// item exactly where the plain rule does.
TEST(AtlasPack, FillRegionPlacesLikeThePlainFirstFitRule)
{
    std::mt19937 random(1214);
    for (int round = 0; round < 30; ++round) {
        Items fast, plain;
        std::uniform_int_distribution<int> count(1, 400), side(1, round % 2 ? 60 : 12);
        const int n = count(random);
        for (int i = 0; i < n; ++i) {
            const int w = side(random), h = side(random);
            fast.add("item" + std::to_string(i), w, h);
            plain.add("item" + std::to_string(i), w, h);
        }
        const int width = 1 << (5 + round % 5), height = 1 << (5 + (round / 5) % 5);
        const int placed = Atlas::fillRegion(fast.list, 0, 0, width - 1, height - 1);
        EXPECT_EQ(placed, plainFill(plain.list, 0, 0, width - 1, height - 1));
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(fast.list[i]->placed_, plain.list[i]->placed_) << round << " " << i;
            if (plain.list[i]->placed_) {
                ASSERT_EQ(fast.list[i]->x_, plain.list[i]->x_) << round << " " << i;
                ASSERT_EQ(fast.list[i]->y_, plain.list[i]->y_) << round << " " << i;
            }
        }
    }
}
