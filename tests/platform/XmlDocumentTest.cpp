#include "platform/XmlDocument.h"
#include "platform/XmlError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
    std::string pattern = (std::filesystem::temp_directory_path() / "wh-xml-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    const std::string file = pattern + "/level.xml";
    std::ofstream(file) << Level;
    XmlDocument document = XmlDocument::loadFile(file);
    EXPECT_EQ(document.fileName(), file);
    EXPECT_EQ(document.root("Level").children().size(), 3u);
    std::filesystem::remove_all(pattern);
}
