// Measuring and cutting screen texts, without any rendering.
#include "gui/TextCanvas.h"
#include "gui/TextElement.h"

#include <gtest/gtest.h>

using namespace Wyrmhollow;

namespace {

// Every letter 10 pixels wide, '.' 4 (three dots: 12), 'o' 7 (spaces measure as 'o').
float advance(unsigned c)
{
    if (c == '.')
        return 4.0f;
    if (c == 'o')
        return 7.0f;
    if (c == 'i')
        return 2.5f;
    return 10.0f;
}

TextElement laidOut(const std::string& text, int maxWidth)
{
    TextElement element;
    element.setText(text);
    element.setMaxWidth(maxWidth);
    TextCanvas::layoutText(element, advance);
    return element;
}

} // namespace

TEST(TextLayout, CutsToTheLongestPrefixThatFitsWithThreeDots)
{
    struct Case
    {
        const char* text;
        int maxWidth;
        const char* shown;
        int width;
    };
    const Case cases[] = {
        // Full width 120 over a maximum of 100: eight letters (80) + dots (12) fit.
        {"ABCDEFGHIJKL", 100, "ABCDEFGH...", 120},
        // Exactly as wide as the maximum: drawn whole, though the dots would not fit.
        {"ABCDEFGHIJ", 100, "ABCDEFGHIJ", 100},
        // One pixel over: cut.
        {"ABCDEFGHIJ", 99, "ABCDEFGH...", 100},
        // No limit.
        {"ABCDEFGHIJKL", -1, "ABCDEFGHIJKL", 120},
        // A space measures as 'o' (7).
        {"AB CD", 46, "AB ...", 47},
        // The running width is truncated after every character: 2.5 + 2.5 + ... = 2 + 2 + ...
        {"iiii", 100, "iiii", 8},
        // A maximum of 0 leaves only the dots of an empty prefix.
        {"A", 0, "...", 10},
        {"", 0, "", 0},
    };
    for (const Case& c : cases) {
        TextElement element = laidOut(c.text, c.maxWidth);
        EXPECT_EQ(element.displayText_.asUTF8(), c.shown) << c.text << " / " << c.maxWidth;
        EXPECT_EQ(element.width_, c.width) << c.text << " / " << c.maxWidth;
        EXPECT_FALSE(element.dirty_);
    }
}

TEST(TextLayout, SettersMarkTheElementForLayout)
{
    TextElement element = laidOut("ABC", -1);
    element.setText("ABCD");
    EXPECT_TRUE(element.dirty_);
    TextCanvas::layoutText(element, advance);
    EXPECT_EQ(element.width_, 40);
    element.setMaxWidth(20);
    EXPECT_TRUE(element.dirty_);
    TextCanvas::layoutText(element, advance);
    EXPECT_EQ(element.displayText_.asUTF8(), "...");
}
