#include "platform/XmlDocument.h"

#include "platform/XmlError.h"
#include "platform/XmlNesting.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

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

// Refuses a text nested deeper than the parser may safely descend, naming
// the row of the tag that went too deep, and a text the parser would read
// past the end of.
void refuseUnsafeText(const std::string& text, const std::string& name)
{
    const XmlNesting nesting = XmlNesting::measure(text, XmlDocument::MaxNesting);
    auto rowAt = [&](size_t position) {
        return static_cast<int>(std::count(text.begin(), text.begin() + position, '\n')) + 1;
    };
    if (nesting.passedAt != XmlNesting::Nowhere)
        throw XmlError(name, rowAt(nesting.passedAt),
                       "elements nested deeper than " + std::to_string(XmlDocument::MaxNesting) +
                           " levels");
    if (nesting.cutCharacterAt != XmlNesting::Nowhere)
        throw XmlError(name, rowAt(nesting.cutCharacterAt), "the text ends inside a UTF-8 character");
}

// The file's bytes as TinyXML's LoadFile hands them to its parser: up to the
// first NUL byte, with every CR LF and lone CR made a LF. False when the file
// cannot be read.
bool readXmlFile(const std::string& path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return false;
    bytes.resize(std::strlen(bytes.c_str()));
    text.clear();
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r') {
            text += bytes[i];
            continue;
        }
        text += '\n';
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
    }
    return true;
}

} // namespace

int XmlDocument::elementNesting(const std::string& text, int limit)
{
    return XmlNesting::measure(text, limit).deepest;
}

XmlDocument XmlDocument::loadFile(const std::string& path, WhiteSpace whiteSpace)
{
    // Read once: the bytes that are checked are the bytes that are parsed.
    std::string text;
    if (!readXmlFile(path, text))
        throw XmlError(path, 0, "Failed to open file");
    return parse(text, path, whiteSpace);
}

XmlDocument XmlDocument::parse(const std::string& text, const std::string& name,
                               WhiteSpace whiteSpace)
{
    refuseUnsafeText(text, name);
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
