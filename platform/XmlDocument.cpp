#include "platform/XmlDocument.h"

#include "platform/XmlError.h"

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

struct Nesting
{
    int deepest = 0;
    size_t passedAt = std::string::npos; // where the count first passed the limit
};

// Counts the nesting of elements from their tags: "<name ...>" opens one
// unless it ends in "/>", "</name>" closes one, "<!...>" and "<?...>" are
// neither, and comments and CDATA sections are skipped whole. Stops at the
// first tag that takes the count past limit.
Nesting countNesting(const std::string& text, int limit)
{
    Nesting nesting;
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<')
            continue;
        const char* const skipped[][2] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}};
        bool skippedSection = false;
        for (const auto& section : skipped) {
            if (text.compare(i, std::strlen(section[0]), section[0]) != 0)
                continue;
            const size_t end = text.find(section[1], i + std::strlen(section[0]));
            i = end == std::string::npos ? text.size() : end + std::strlen(section[1]) - 1;
            skippedSection = true;
            break;
        }
        if (skippedSection)
            continue;
        const size_t close = text.find('>', i);
        if (close == std::string::npos)
            break;
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (next == '/') {
            --depth;
        } else if (next != '!' && next != '?' && text[close - 1] != '/') {
            nesting.deepest = std::max(nesting.deepest, ++depth);
            if (nesting.deepest > limit) {
                nesting.passedAt = i;
                break;
            }
        }
        i = close;
    }
    return nesting;
}

// Refuses a text nested deeper than the parser may safely descend, naming
// the row of the tag that went too deep.
void refuseDeepNesting(const std::string& text, const std::string& name)
{
    const Nesting nesting = countNesting(text, XmlDocument::MaxNesting);
    if (nesting.passedAt == std::string::npos)
        return;
    const auto lines = std::count(text.begin(), text.begin() + nesting.passedAt, '\n');
    throw XmlError(name, static_cast<int>(lines) + 1,
                   "elements nested deeper than " + std::to_string(XmlDocument::MaxNesting) +
                       " levels");
}

} // namespace

int XmlDocument::elementNesting(const std::string& text, int limit)
{
    return countNesting(text, limit).deepest;
}

XmlDocument XmlDocument::loadFile(const std::string& path, WhiteSpace whiteSpace)
{
    // Read once for the nesting count; a file that cannot be opened is left
    // to the parser, which reports it.
    {
        std::ifstream file(path, std::ios::binary);
        if (file)
            refuseDeepNesting(std::string(std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()),
                              path);
    }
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
    refuseDeepNesting(text, name);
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
