#pragma once
#include <string>
#include <vector>

class TiXmlElement;

namespace Wyrmhollow {

// A read-only view of one element of an XmlDocument; valid while the document
// lives. Lookups that a reader requires throw XmlError with the file and row;
// the find/Or forms report absence instead.
class XmlElement
{
public:
    XmlElement() = default;
    XmlElement(const TiXmlElement* element, const std::string& file);

    // False for the empty element that findChild returns when nothing matches.
    bool isValid() const { return element_ != nullptr; }
    explicit operator bool() const { return isValid(); }

    const std::string& file() const { return file_; }
    std::string name() const;
    int row() const;

    // The attribute's value; "" when it is absent.
    std::string attribute(const std::string& name) const;
    bool hasAttribute(const std::string& name) const;
    // The attribute's value; throws XmlError when it is absent.
    std::string requireAttribute(const std::string& name) const;

    // The element's text. Text of blanks only counts as no text.
    bool hasText() const;
    std::string text() const; // throws XmlError when there is no text
    std::string textOr(const std::string& fallback) const;

    // The first child element with this tag; throws XmlError when there is none.
    XmlElement firstChild(const std::string& name) const;
    // The first child element with this tag, or an invalid element.
    XmlElement findChild(const std::string& name) const;
    // All child elements in document order (may be empty).
    std::vector<XmlElement> children() const;
    // The child elements with this tag in document order (may be empty).
    std::vector<XmlElement> children(const std::string& name) const;
    // All child elements; throws XmlError when there are none.
    std::vector<XmlElement> requireChildren() const;

    // Throws XmlError for this element's file and row.
    [[noreturn]] void fail(const std::string& text) const;

    const TiXmlElement* raw() const { return element_; }

private:
    const TiXmlElement* element_ = nullptr;
    std::string file_;
};

} // namespace Wyrmhollow
