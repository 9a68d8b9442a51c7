#include "platform/XmlDocument.h"

#include "platform/XmlError.h"

#include <tinyxml.h>

namespace Wyrmhollow {

namespace {

// TinyXML's white-space mode is a global read while parsing; set it for one
// parse and put the previous mode back.
class WhiteSpaceMode
{
public:
    explicit WhiteSpaceMode(XmlDocument::WhiteSpace mode)
        : previous_(TiXmlBase::IsWhiteSpaceCondensed())
    {
        TiXmlBase::SetCondenseWhiteSpace(mode == XmlDocument::WhiteSpace::Condense);
    }
    ~WhiteSpaceMode() { TiXmlBase::SetCondenseWhiteSpace(previous_); }

private:
    bool previous_;
};

void throwIfFailed(const TiXmlDocument& document, const std::string& name)
{
    if (document.Error())
        throw XmlError(name, document.ErrorRow(), document.ErrorDesc());
}

} // namespace

XmlDocument XmlDocument::loadFile(const std::string& path, WhiteSpace whiteSpace)
{
    auto document = std::make_unique<TiXmlDocument>(path);
    {
        WhiteSpaceMode mode(whiteSpace);
        document->LoadFile(TIXML_ENCODING_UNKNOWN);
    }
    throwIfFailed(*document, path);
    return XmlDocument(std::move(document), path);
}

XmlDocument XmlDocument::parse(const std::string& text, const std::string& name,
                               WhiteSpace whiteSpace)
{
    auto document = std::make_unique<TiXmlDocument>(name);
    {
        WhiteSpaceMode mode(whiteSpace);
        document->Parse(text.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    }
    throwIfFailed(*document, name);
    return XmlDocument(std::move(document), name);
}

XmlDocument::XmlDocument(std::unique_ptr<TiXmlDocument> document, const std::string& fileName)
    : document_(std::move(document)), fileName_(fileName)
{
}

XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;
XmlDocument::~XmlDocument() = default;

XmlElement XmlDocument::root(const std::string& name) const
{
    const TiXmlElement* element = document_->FirstChildElement(name.c_str());
    if (!element)
        throw XmlError(fileName_, 0, "root element '" + name + "' missing");
    return XmlElement(element, fileName_);
}

XmlElement XmlDocument::rootElement() const
{
    const TiXmlElement* element = document_->RootElement();
    if (!element)
        throw XmlError(fileName_, 0, "no root element");
    return XmlElement(element, fileName_);
}

} // namespace Wyrmhollow
