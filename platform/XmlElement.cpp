/*
 * Wraps one TinyXML element pointer together with the name of its file, so that every lookup can
 * report where it failed. The readers accept a null pointer and answer with empty values. The
 * require forms and firstChild first test with the has or find readers, then call fail, which
 * throws XmlError with the file and the element's row. Child elements are built with the same file
 * name, so errors deep in a tree still name their file.
 */
#include "platform/XmlElement.h"

#include "platform/XmlError.h"

#include <tinyxml.h>

namespace Wyrmhollow {

XmlElement::XmlElement(const TiXmlElement* element, const std::string& file)
    : element_(element), file_(file)
{
}

std::string XmlElement::name() const
{
    // An invalid element has an empty name and row 0, so errors raised on it read "row 0".
    return element_ ? element_->ValueStr() : std::string();
}

int XmlElement::row() const
{
    return element_ ? element_->Row() : 0;
}

std::string XmlElement::attribute(const std::string& name) const
{
    const char* value = element_ ? element_->Attribute(name.c_str()) : nullptr;
    // A missing attribute and an empty one both yield ""; only hasAttribute tells them apart.
    return value ? std::string(value) : std::string();
}

bool XmlElement::hasAttribute(const std::string& name) const
{
    return element_ && element_->Attribute(name.c_str()) != nullptr;
}

std::string XmlElement::requireAttribute(const std::string& name) const
{
    if (!hasAttribute(name))
        fail("attribute '" + name + "' missing in element '" + this->name() + "'");
    return attribute(name);
}

bool XmlElement::hasText() const
{
    return element_ && element_->GetText() != nullptr;
}

std::string XmlElement::text() const
{
    if (!hasText())
        fail("element '" + name() + "' has no text");
    // fail never returns, so GetText is reached only when hasText found it non-null.
    return element_->GetText();
}

std::string XmlElement::textOr(const std::string& fallback) const
{
    return hasText() ? std::string(element_->GetText()) : fallback;
}

XmlElement XmlElement::firstChild(const std::string& name) const
{
    XmlElement child = findChild(name);
    if (!child)
        fail("element '" + name + "' missing in element '" + this->name() + "'");
    return child;
}

XmlElement XmlElement::findChild(const std::string& name) const
{
    const TiXmlElement* child = element_ ? element_->FirstChildElement(name.c_str()) : nullptr;
    // Each child found carries this element's file name for its own errors.
    return child ? XmlElement(child, file_) : XmlElement();
}

std::vector<XmlElement> XmlElement::children() const
{
    std::vector<XmlElement> result;
    if (element_)
        for (const TiXmlElement* c = element_->FirstChildElement(); c; c = c->NextSiblingElement())
            result.emplace_back(c, file_);
    return result;
}

std::vector<XmlElement> XmlElement::children(const std::string& name) const
{
    std::vector<XmlElement> result;
    if (element_)
        for (const TiXmlElement* c = element_->FirstChildElement(name.c_str()); c;
             c = c->NextSiblingElement(name.c_str()))
            result.emplace_back(c, file_);
    return result;
}

std::vector<XmlElement> XmlElement::requireChildren() const
{
    std::vector<XmlElement> result = children();
    if (result.empty())
        fail("element '" + name() + "' has no child elements");
    return result;
}

void XmlElement::fail(const std::string& text) const
{
    throw XmlError(file_, row(), text);
}

} // namespace Wyrmhollow
