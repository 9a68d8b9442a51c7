#pragma once
#include "platform/XmlElement.h"

#include <memory>
#include <string>

class TiXmlDocument;

namespace Wyrmhollow {

// A parsed XML file (TinyXML underneath). Every structure error, from an
// unreadable file to a missing root element, is thrown as XmlError carrying
// the file name, the row and the parser's text. Entities such as &amp; are
// decoded in texts and attributes.
//
// The parser descends recursively into nested elements, so a text nested
// deeper than MaxNesting elements is refused before it reaches the parser
// (a file of 100,000 nested elements would overflow the stack). The nesting
// is counted by reading the text as the parser reads it (see XmlNesting), so
// that no tag hidden in a quoted value, a comment or an entity is missed or
// counted twice. A text that ends inside a UTF-8 character is refused too:
// the parser would read past its end.
class XmlDocument
{
public:
    // The deepest element nesting any file of the game may have.
    static constexpr int MaxNesting = 256;

    enum class WhiteSpace
    {
        Condense, // runs of white space in texts become one blank, ends trimmed
        Keep      // texts keep tabs and repeated blanks as written
    };

    // Reads and parses a file (the bytes read once are checked and parsed).
    static XmlDocument loadFile(const std::string& path, WhiteSpace whiteSpace = WhiteSpace::Condense);
    // Parses text held in memory (for example a resource's contents); name is
    // the file name used in errors.
    static XmlDocument parse(const std::string& text, const std::string& name,
                             WhiteSpace whiteSpace = WhiteSpace::Condense);

    // The deepest element nesting of an XML text, counted as the parser
    // would nest it but without parsing it.
    // Counting stops once it passes limit, so the result is at most limit + 1.
    static int elementNesting(const std::string& text, int limit);

    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;
    ~XmlDocument();

    const std::string& fileName() const { return fileName_; }

    // The first top-level element with this tag; throws XmlError when absent.
    XmlElement root(const std::string& name) const;
    // The first top-level element whatever its tag; throws XmlError when absent.
    XmlElement rootElement() const;

private:
    XmlDocument(std::unique_ptr<TiXmlDocument> document, const std::string& fileName);

    std::unique_ptr<TiXmlDocument> document_;
    std::string fileName_;
};

} // namespace Wyrmhollow
