#include "core/SettingsStore.h"
#include "platform/XmlDocument.h"
#include "platform/XmlError.h"
#include "tests/platform/TestFiles.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>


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
        // Quoted values hold no markup, in either quote and mixed.
        {"<a b=\"/>\"><c></c></a>", 2},
        {"<a b='>'><c></c></a>", 2},
        {"<a b=\"<!--\"><c></c></a>", 2},
        {"<a b='<![CDATA['><c></c></a>", 2},
        {"<a b='\"' c=\"'/>\"><d></d></a>", 2},
        {"<a><b c=\">\"/><b c='>'/><b c=\">\"/></a>", 1},
        // Quotes outside tags are no quotes.
        {"<a>\"<b>'</b>\"</a>", 2},
        {"<!-- \" --><a><![CDATA[ ' ]]><b></b></a>", 2},
        // A value never closed ends the parse inside its tag.
        {"<a><b c=\"<d><e>", 1},
        // A numeric entity runs to the next ';' whatever lies before its digits.
        {"<a>&#x<b>x;<c></c></a>", 2},
        {"<a>&#<b>#1;<c></c></a>", 2},
        // In UTF-8 the lead byte of a character gives its length, whatever
        // the bytes after it are; other encodings take one byte a character.
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?><a>\xf0<b>x<c></c></a>", 2},
        {"<?xml version=\"1.0\"?><a b=\"\xe2\">\"><c></c></a>", 2},
        {"\xef\xbb\xbf<a>\xf0<b>x<c></c></a>", 2},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xf0<b>x<c></c></b></a>", 3},
        {"<a>\xf0<b>x<c></c></b></a>", 3},
        // "<!...>" and "<?...>" end at the first '>', quoted or not; text
        // outside the elements ends the parse. A declaration's own values
        // are quoted.
        {"<!DOCTYPE a \"x>\"><a><b/></a>", 0},
        {"<?pi a=\">\"?><a><b></b></a>", 0},
        {"<a><?pi >?><b></b></a>", 2},
        {"<?xml version=\"a>b\"?><a><b></b></a>", 2},
        // The parser stops at a fault: an attribute named twice, another
        // element's end tag, a '/' not followed by '>'.
        {"<a b=\"1\" b=\"2\"><c></c></a>", 0},
        {"<a></b><c><d>", 1},
        {"<a/ ><b><c>", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XmlDocument::elementNesting(c.text, 10), c.nesting) << c.text;
    // Counting stops past the limit.
    EXPECT_EQ(XmlDocument::elementNesting(nested(100000), 10), 11);
}

namespace {

// The deepest nesting of elements in TinyXML's tree, including those left
// behind by a parse that failed.
int treeNesting(const TiXmlNode* node)
{
    int deepest = 0;
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
        if (child->ToElement())
            deepest = std::max(deepest, 1 + treeNesting(child));
    return deepest;
}

// depth elements, each on a row of its own, made by the given start tag.
std::string nestedTags(const std::string& tag, int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += tag + "\n";
    return text;
}

} // namespace

// Mended: a '>' or "/>" in a quoted value was taken for the end of its tag and
// "<!--" for a comment, so 200,000 nested elements of such tags passed the
// count and overflowed the parser's stack. Each shape, deep, is refused.
TEST(XmlDocument, DeepNestingBehindQuotedMarkupIsRefused)
{
    const Testing::TempFolder folder("wh-xml");
    const std::string file = (folder / "deep.xml").string();
    // Each tag hid from the old count: "/>" closed it at once, '>' ended it
    // early and what followed in the value was read as an end tag, a comment
    // never ended or a CDATA section.
    for (const char* tag : {"<e a=\"/>\">", "<e a='/>'>", "<e a=\"></e>\">", "<e a='></e>'>",
                            "<e b=\">\" a='<!--'>", "<e b='>' a=\"<!--\">", "<e a='\"/>' b=\"'>\">",
                            "<e a=\"><![CDATA[\">"}) {
        for (const std::string& prologue : {std::string(), std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>")}) {
            const std::string text = prologue + nestedTags(tag, 200000);
            XmlError fromText = caught([&] { XmlDocument::parse(text, "deep.xml"); });
            EXPECT_EQ(fromText.file(), "deep.xml") << tag;
            EXPECT_EQ(fromText.row(), XmlDocument::MaxNesting + 1) << tag;
            EXPECT_EQ(fromText.text(), "elements nested deeper than 256 levels") << tag;

            Testing::writeFile(file, text);
            XmlError fromFile = caught([&] { XmlDocument::loadFile(file); });
            EXPECT_EQ(fromFile.file(), file) << tag;
            EXPECT_EQ(fromFile.row(), XmlDocument::MaxNesting + 1) << tag;
            EXPECT_EQ(fromFile.text(), "elements nested deeper than 256 levels") << tag;
        }
        // As deep as allowed is read.
        std::string closed = nestedTags(tag, XmlDocument::MaxNesting);
        for (int i = 0; i < XmlDocument::MaxNesting; ++i)
            closed += "</e>";
        XmlDocument deepest = XmlDocument::parse(closed, "ok.xml");
        EXPECT_EQ(deepest.rootElement().name(), "e") << tag;
    }
}

// The count reads every text as the parser does: over random mixtures of
// tags, quoted values, texts, comments, CDATA, declarations, entities and
// UTF-8 characters (crafted and damaged alike) it never counts fewer
// levels than the parser's tree has (whose innermost element may be one
// that failed inside its start tag, which the count does not open) nor
// more.
TEST(XmlDocument, NestingCountAgreesWithTheParserOnMixedShapes)
{
    const std::vector<std::string> pieces = {
        "<e>", "/>", ">", "<!--", "-->", "<![CDATA[", "]]>", "</e>", "&#x", "x;", "&#", "#1;", "\xf0",
        "\xe2\x82", "\xef\xbb\xbf", "'", "\"", "&amp;", "&", "<?xml", "?>", "t", " ", "<f/>", "<", "\xc3\xa9"};
    const std::vector<std::string> prologues = {
        "", "<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n",
        "<?xml version='1.0' encoding='ISO-8859-1'?>", "\xef\xbb\xbf", "<?xml encoding=\"&#85;TF-8\"?>",
        "<!DOCTYPE e>", "<?xml version=\"a>b\" encoding=\"latin1\"?>"};
    std::mt19937 generator(36);
    auto pick = [&](const std::vector<std::string>& from) { return from[generator() % from.size()]; };
    auto junk = [&](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += pick(pieces);
        return text;
    };
    std::function<std::string(int)> element = [&](int depth) {
        const std::string name = generator() % 2 ? "e" : "ee";
        std::string text = "<" + name;
        for (int i = 0, attributes = generator() % 4 == 0 ? 1 + generator() % 2 : 0; i < attributes; ++i) {
            const char quote = generator() % 2 ? '"' : '\'';
            text += std::string(" a") + char('0' + i) + "=" + quote + junk(generator() % 3) + quote;
            if (generator() % 20 == 0)
                text += junk(1);
        }
        if (generator() % 4 == 0 || depth > 12)
            return text + "/>";
        text += ">";
        for (int i = 0, children = generator() % 4; i < children; ++i) {
            switch (generator() % 6) {
            case 0: text += generator() % 3 == 0 ? junk(1 + generator() % 3) : "text"; break;
            case 1: text += "<!--" + junk(generator() % 3) + "-->"; break;
            case 2: text += "<![CDATA[" + junk(generator() % 3) + "]]>"; break;
            case 3: text += "<?pi " + junk(generator() % 2) + "?>"; break;
            default: text += element(depth + 1);
            }
        }
        if (generator() % 30 == 0)
            text += junk(1);
        return text + "</" + name + (generator() % 10 == 0 ? " " : "") + ">";
    };
    int deep = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string text = pick(prologues) + element(0);
        if (generator() % 5 == 0)
            text += element(0);
        TiXmlDocument document;
        document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
        const int tree = treeNesting(&document);
        const int counted = XmlDocument::elementNesting(text, 100);
        EXPECT_LE(counted, tree) << text;
        EXPECT_LE(tree, counted + 1) << text;
        deep += tree >= 4;
    }
    EXPECT_GT(deep, 500); // the mixtures do reach some depth
}

// A UTF-8 character is taken whole from its lead byte, so one cut off by the
// end of the text would have the parser read past it.
TEST(XmlDocument, ATextEndingInsideAUtf8CharacterIsRefused)
{
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    for (const char* ending : {"\xf0", "\xf0\x9f\x98", "\xe2\x82", "\xc3"}) {
        XmlError error = caught([&] { XmlDocument::parse(declaration + "<a>\nx" + ending, "cut.xml"); });
        EXPECT_EQ(error.row(), 3);
        EXPECT_EQ(error.text(), "the text ends inside a UTF-8 character");
    }
    // A whole character at the end is the parser's own fault to report, and
    // a text not in UTF-8 takes the byte alone.
    EXPECT_NE(caught([&] { XmlDocument::parse(declaration + "<a>x\xf0\x9f\x98\x80", "whole.xml"); }).text(),
              "the text ends inside a UTF-8 character");
    EXPECT_NE(caught([] { XmlDocument::parse("<a>x\xf0", "legacy.xml"); }).text(),
              "the text ends inside a UTF-8 character");
}

// A file is read once and parsed as TinyXML reads files: line ends become LF
// and a NUL byte ends the text.
TEST(XmlDocument, AFileIsParsedAsTinyXmlReadsFiles)
{
    const Testing::TempFolder folder("wh-xml");
    const std::string file = (folder / "lines.xml").string();
    Testing::writeFile(file, "<a>\r\n<b>one\r\ntwo\rthree</b>\r<c/></a>" + std::string(1, '\0') + "<d>");
    XmlDocument document = XmlDocument::loadFile(file, XmlDocument::WhiteSpace::Keep);
    EXPECT_EQ(document.rootElement().firstChild("b").text(), "one\ntwo\nthree");
    EXPECT_EQ(document.rootElement().firstChild("c").row(), 5);
    EXPECT_FALSE(document.rootElement().findChild("d"));

    Testing::writeFile(file, std::string(1, '\0') + "<a/>");
    EXPECT_EQ(caught([&] { XmlDocument::loadFile(file); }).text(), "Error document empty.");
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
