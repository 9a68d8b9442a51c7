// Texts for the screen from bytes that may not be UTF-8.
#include "gui/DisplayText.h"
#include "gui/GUIManager.h"
#include "gui/LogDisplayManager.h"
#include "gui/TextAlignment.h"
#include "gui/TextElement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Wyrmhollow;

namespace {

// "\xEF\xBF\xBD" is U+FFFD in UTF-8.
const std::string R = "\xEF\xBF\xBD";

// One decoding input: the raw bytes and the UTF-8 that displayText must turn them into.
struct DecodeCase
{
    const char* name;
    std::string bytes;
    std::string shown; // as UTF-8
};

} // namespace

// Mended: text elements and the message log threw on bytes that are not
// UTF-8. Each bad byte shows as one replacement character.
TEST(DisplayText, BytesThatAreNotUtf8ShowAsReplacementCharacters)
{
    // Sequences whose bytes look well formed but are rejected still give one replacement per byte,
    // not one per sequence; examples are the overlong C0 AF, the surrogate ED A0 80 and F4 90 80
    // 80, which lies beyond U+10FFFF.
    const DecodeCase cases[] = {
        {"Ascii", "Hero 1", "Hero 1"},
        {"TwoThreeFourBytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\x89", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\x89"},
        {"Latin1Name", "Jos\xE9 M\xFCller", "Jos" + R + " M" + R + "ller"},
        {"LoneContinuation", "a\x80" "b", "a" + R + "b"},
        {"CutShortAtTheEnd", "ab\xE2\x82", "ab" + R + R},
        {"CutShortInside", "\xE2\x82X", R + R + "X"},
        {"Overlong", "\xC0\xAF\xE0\x80\xAF", R + R + R + R + R},
        {"Surrogate", "\xED\xA0\x80", R + R + R},
        {"BeyondUnicode", "\xF4\x90\x80\x80", R + R + R + R},
        {"InvalidLeads", "\xF8\xFF\xFE", R + R + R},
        {"Empty", "", ""},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ogre::UTFString text;
        // The assignment sits inside ASSERT_NO_THROW so that a throw is reported as a failure of
        // this case.
        ASSERT_NO_THROW(text = displayText(c.bytes));
        EXPECT_EQ(text.asUTF8(), c.shown);
    }
}

TEST(DisplayText, ElementsAndTheLogTakeAnyBytesAndTheLogStaysConsistent)
{
    GUIManager* gui = &GUIManager::getSingleton();
    // Both createTextElement and setText take the raw bytes, so the lone Latin-1 byte 0xE9 and the
    // byte 0xFF each come out as one replacement.
    TextElement* name = gui->createTextElement("name", 12, "Jos\xE9", Ogre::Vector2(0, 0),
                                               ALIGN_LEFT, Ogre::ColourValue::White, -1);
    EXPECT_EQ(name->getText().asUTF8(), "Jos" + R);
    name->setText(std::string("\xFF" "ok"));
    EXPECT_EQ(name->getText().asUTF8(), R + "ok");
    {
        std::uint64_t now = 0;
        // The log takes its time from this lambda; now stays 0 throughout the test.
        LogDisplayManager log([&now] { return now; });
        for (const char* line : {"one", "two", "three", "four", "five", "bad \xC3", "six"})
            ASSERT_NO_THROW(log.addLine(line)) << line;
        // Seven lines went in and five rows remain, oldest first: one and two were dropped, and
        // the bad line kept its place.
        EXPECT_EQ(log.getLineCount(), 5u);
        std::vector<std::string> rows;
        for (const std::string& row : log.getElementNames())
            rows.push_back(gui->getTextElement(row)->getText().asUTF8());
        EXPECT_EQ(rows, (std::vector<std::string>{"three", "four", "five", "bad " + R, "six"}));
    }
    GUIManager::destroySingleton();
}
