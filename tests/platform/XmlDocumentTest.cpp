#include "core/SettingsStore.h"
#include "platform/XmlDocument.h"
#include "platform/XmlError.h"
#include "tests/platform/TestFiles.h"

#include <gtest/gtest.h>


using namespace Wyrmhollow;

namespace {

// Runs f and returns the XmlError it throws.
template <typename F>
XmlError caught(F f)
{
    try {
        f();
    } catch (const XmlError& e) {
        return e;
    }
    ADD_FAILURE() << "no XmlError thrown";
    return XmlError("", 0, "");
}

const char* const Level = "<?xml version=\"1.0\"?>\n"
                          "<Level name=\"Suburb\">\n"
                          "  <Object type=\"Tree\" x=\"1\">  big   oak\t</Object>\n"
                          "  <Object type=\"Car\"/>\n"
                          "  <Light>&lt;warm&gt; &amp; &quot;soft&quot;</Light>\n"
                          "</Level>\n";

} // namespace

TEST(XmlDocument, WalksElementsAttributesAndTexts)
{
    XmlDocument document = XmlDocument::parse(Level, "level.xml");
    XmlElement level = document.root("Level");
    EXPECT_EQ(level.name(), "Level");
    EXPECT_EQ(level.attribute("name"), "Suburb");
    EXPECT_EQ(level.attribute("missing"), "");
    EXPECT_FALSE(level.hasAttribute("missing"));

    std::vector<XmlElement> objects = level.children("Object");
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].attribute("type"), "Tree");
    EXPECT_EQ(objects[0].row(), 3);
    EXPECT_EQ(objects[0].text(), "big oak"); // condensed by default
    EXPECT_FALSE(objects[1].hasText());
    EXPECT_EQ(objects[1].textOr("none"), "none");
    EXPECT_EQ(level.children().size(), 3u);
    EXPECT_EQ(level.firstChild("Light").text(), "<warm> & \"soft\"");
    EXPECT_FALSE(level.findChild("Sky"));
    EXPECT_EQ(document.rootElement().name(), "Level");
}

TEST(XmlDocument, KeepsWhiteSpaceWhenAsked)
{
    XmlDocument document = XmlDocument::parse(Level, "level.xml", XmlDocument::WhiteSpace::Keep);
    EXPECT_EQ(document.root("Level").firstChild("Object").text(), "  big   oak\t");
    // The mode holds for that parse only.
    EXPECT_EQ(XmlDocument::parse(Level, "again.xml").root("Level").firstChild("Object").text(),
              "big oak");
}

TEST(XmlDocument, StructureErrorsCarryFileRowAndText)
{
    XmlDocument document = XmlDocument::parse(Level, "level.xml");
    XmlElement level = document.root("Level");
    XmlElement car = level.children("Object")[1];

    XmlError noText = caught([&] { car.text(); });
    EXPECT_EQ(noText.file(), "level.xml");
    EXPECT_EQ(noText.row(), 4);
    EXPECT_NE(noText.text().find("Object"), std::string::npos);
    EXPECT_EQ(std::string(noText.what()), "level.xml, row 4: " + noText.text());

    EXPECT_EQ(caught([&] { level.firstChild("Sky"); }).row(), 2);
    EXPECT_EQ(caught([&] { car.requireAttribute("x"); }).row(), 4);
    EXPECT_EQ(caught([&] { car.requireChildren(); }).row(), 4);
    EXPECT_EQ(caught([&] { document.root("Scene"); }).file(), "level.xml");

    XmlError malformed = caught([] { XmlDocument::parse("<a>\n<b>\n</a>", "broken.xml"); });
    EXPECT_EQ(malformed.file(), "broken.xml");
    EXPECT_GT(malformed.row(), 0);
    EXPECT_FALSE(malformed.text().empty());

    EXPECT_EQ(caught([] { XmlDocument::parse("", "empty.xml"); }).file(), "empty.xml");
    EXPECT_EQ(caught([] { XmlDocument::loadFile("no-such-file.xml"); }).file(), "no-such-file.xml");
}

TEST(XmlDocument, LoadsFiles)
{
    const Testing::TempFolder folder("wh-xml");
    const std::string file = (folder / "level.xml").string();
    Testing::writeFile(file, Level);
    XmlDocument document = XmlDocument::loadFile(file);
    EXPECT_EQ(document.fileName(), file);
    EXPECT_EQ(document.root("Level").children().size(), 3u);
}

namespace {

// depth elements "<e>" nested in one another, the innermost holding inner,
// one tag per row after the first.
std::string nested(int depth, const std::string& inner = "")
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<e>\n";
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += "</e>";
    return text;
}

} // namespace

// TinyXML descends recursively: 100,000 nested elements overflowed the
// stack. Such texts are refused before the parser sees them, from memory
// and from files alike, naming the file and the row that went too deep.
TEST(XmlDocument, DeepNestingIsRefusedBeforeTheParserRecursesOnIt)
{
    const Testing::TempFolder folder("wh-xml");
    const std::string file = (folder / "deep.xml").string();
    for (int depth : {XmlDocument::MaxNesting + 1, 100000}) {
        const std::string text = nested(depth);
        XmlError fromText = caught([&] { XmlDocument::parse(text, "deep.xml"); });
        EXPECT_EQ(fromText.file(), "deep.xml");
        EXPECT_EQ(fromText.row(), XmlDocument::MaxNesting + 1) << depth;
        EXPECT_NE(fromText.text().find("nested deeper"), std::string::npos) << fromText.what();

        Testing::writeFile(file, text);
        XmlError fromFile = caught([&] { XmlDocument::loadFile(file); });
        EXPECT_EQ(fromFile.file(), file);
        EXPECT_EQ(fromFile.row(), XmlDocument::MaxNesting + 1) << depth;
    }
    // As deep as allowed is read, and a self-closed innermost element adds no level.
    XmlDocument deepest = XmlDocument::parse(nested(XmlDocument::MaxNesting, "<leaf/>"), "ok.xml");
    EXPECT_EQ(deepest.rootElement().name(), "e");
    Testing::writeFile(file, nested(XmlDocument::MaxNesting, "<!-- <e> --><?pi?>"));
    EXPECT_EQ(XmlDocument::loadFile(file).rootElement().name(), "e");
}

TEST(XmlDocument, NestingIsCountedFromTheTags)
{
    struct Case
    {
        const char* text;
        int nesting;
    };
    const Case cases[] = {
        {"", 0},
        {"<a/>", 0},
        {"<a></a>", 1},
        {"<a><b/><c><d x=\"1\"/></c></a>", 2},
        {"<?xml version=\"1.0\"?><!-- <x><y> --><a><b></b><b></b></a>", 2},
        {"<a><b><c>", 3},          // never closed: still counted
        {"<a></a><b><c></c></b>", 2},
        {"<a><b", 1},              // cut inside a tag
        {"<a><![CDATA[<b><c>]]></a>", 1},
        {"<a><!-- <b> --></a><!-- never closed <c><d>", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XmlDocument::elementNesting(c.text, 10), c.nesting) << c.text;
    // Counting stops past the limit.
    EXPECT_EQ(XmlDocument::elementNesting(nested(100000), 10), 11);
}

// The settings are read through the same wrapper: a "settings.xml" of
// 100,000 nested elements stopped the game from ever starting.
TEST(XmlDocument, DeeplyNestedSettingsAreReadAsDefaults)
{
    const Testing::TempFolder folder("wh-xml");
    const std::string file = (folder / "settings.xml").string();
    std::string text = "<?xml version=\"1.0\"?>\n<Settings>\n";
    for (int i = 0; i < 100000; ++i)
        text += "<Parameter name=\"PlayerName\" type=\"string\">Mallory";
    Testing::writeFile(file, text);
    SettingsStore& settings = SettingsStore::getSingleton();
    settings.load(file);
    EXPECT_EQ(settings.getValue<std::string>("PlayerName"), "Default");
    EXPECT_EQ(settings.getValue<int>("ScreenWidth"), 1280);
}
