#include "platform/XmlNesting.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace Wyrmhollow {

namespace {

// The parser fails here and reads no further.
constexpr size_t Failed = std::string::npos;

// How the parser takes the bytes of texts and attribute values: one by one
// until a declaration or a byte order mark says the text is UTF-8.
enum class Encoding
{
    Unknown,
    Utf8,
    Legacy
};

// Whether the text holds the tag at p, letters compared in either case.
bool startsWithInAnyCase(std::string_view text, size_t p, std::string_view tag)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (p > text.size() || text.size() - p < tag.size())
        return false;
    return std::equal(tag.begin(), tag.end(), text.begin() + p,
                      [&](char a, char b) { return lower(a) == lower(b); });
}

// Reads a text as TinyXML 2.6.2 parses it (TiXmlDocument::Parse and the
// node parsers it calls), keeping the names of the open elements on a stack
// of its own where the parser recurses.
class NestingReader
{
public:
    NestingReader(const std::string& text, int limit)
        : text_(text.c_str(), std::strlen(text.c_str())), limit_(limit)
    {
    }

    XmlNesting read();

private:
    // The byte at p; 0 at and past the end.
    char at(size_t p) const { return p < text_.size() ? text_[p] : '\0'; }
    unsigned char byteAt(size_t p) const { return static_cast<unsigned char>(at(p)); }

    static bool isWhite(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }
    // The parser takes every byte from 127 up for a letter.
    static bool isLetter(char c)
    {
        const unsigned char b = static_cast<unsigned char>(c);
        return b >= 127 || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
    }
    static bool isNameCharacter(char c)
    {
        return isLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == ':';
    }

    bool startsWith(size_t p, std::string_view tag) const;
    size_t skipWhite(size_t p) const;
    size_t afterName(size_t p) const;
    size_t afterCharacter(size_t p);
    size_t afterEntity(size_t p) const;
    size_t afterText(size_t p, std::string_view endTag);
    size_t afterAttribute(size_t p, std::string_view* name = nullptr, std::string* value = nullptr);
    size_t afterDeclaration(size_t p, bool decidesEncoding);
    size_t afterComment(size_t p) const;
    size_t afterCData(size_t p) const;
    size_t afterUnknown(size_t p) const;
    std::string decodedValue(size_t begin, size_t end) const;

    std::string_view text_;
    int limit_;
    Encoding encoding_ = Encoding::Unknown;
    XmlNesting nesting_;
};

bool NestingReader::startsWith(size_t p, std::string_view tag) const
{
    return p < text_.size() && text_.compare(p, tag.size(), tag) == 0;
}

size_t NestingReader::skipWhite(size_t p) const
{
    for (;;) {
        // In UTF-8 the byte order mark and two other non-characters count as
        // white space.
        if (encoding_ == Encoding::Utf8 && byteAt(p) == 0xef &&
            ((byteAt(p + 1) == 0xbb && byteAt(p + 2) == 0xbf) ||
             (byteAt(p + 1) == 0xbf && (byteAt(p + 2) == 0xbe || byteAt(p + 2) == 0xbf)))) {
            p += 3;
        } else if (isWhite(at(p))) {
            ++p;
        } else {
            return p;
        }
    }
}

size_t NestingReader::afterName(size_t p) const
{
    if (!isLetter(at(p)) && at(p) != '_')
        return Failed;
    while (at(p) && isNameCharacter(at(p)))
        ++p;
    return p;
}

// One character of a text or a quoted value.
size_t NestingReader::afterCharacter(size_t p)
{
    if (encoding_ == Encoding::Utf8) {
        // The lead byte alone gives the length; the bytes after it are not
        // looked at, a quote or a '<' among them included.
        const unsigned char lead = byteAt(p);
        const size_t length = lead >= 0xf5 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 1;
        if (length > 1) {
            if (p + length > text_.size()) {
                nesting_.cutCharacterAt = p;
                return Failed;
            }
            return p + length;
        }
    }
    return at(p) == '&' ? afterEntity(p) : p + 1;
}

// An entity: "&#x" hexadecimal or "&#" decimal digits up to the next ';'
// (only the digits after the last 'x' or '#' before it are checked, so the
// entity may hold any bytes before those), or a named one, or a lone '&'.
size_t NestingReader::afterEntity(size_t p) const
{
    if (at(p + 1) == '#' && at(p + 2)) {
        const bool hexadecimal = at(p + 2) == 'x';
        if (hexadecimal && !at(p + 3))
            return Failed;
        const size_t semicolon = text_.find(';', hexadecimal ? p + 3 : p + 2);
        if (semicolon == std::string_view::npos)
            return Failed;
        const char mark = hexadecimal ? 'x' : '#';
        for (size_t q = semicolon - 1; at(q) != mark; --q) {
            const char c = at(q);
            const bool digit = (c >= '0' && c <= '9') ||
                               (hexadecimal && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
            if (!digit)
                return Failed;
        }
        return semicolon + 1;
    }
    for (std::string_view named : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"})
        if (startsWith(p, named))
            return p + named.size();
    return p + 1;
}

// Characters up to the end tag, and the end tag. The parser fails when the
// text ends before or right after it.
size_t NestingReader::afterText(size_t p, std::string_view endTag)
{
    while (p != Failed && at(p) && !startsWith(p, endTag))
        p = afterCharacter(p);
    if (p == Failed || !at(p))
        return Failed;
    p += endTag.size();
    return at(p) ? p : Failed;
}

size_t NestingReader::afterAttribute(size_t p, std::string_view* name, std::string* value)
{
    const size_t nameBegin = skipWhite(p);
    p = afterName(nameBegin);
    if (p == Failed || !at(p))
        return Failed;
    if (name)
        *name = text_.substr(nameBegin, p - nameBegin);
    p = skipWhite(p);
    if (at(p) != '=')
        return Failed;
    p = skipWhite(p + 1);
    if (!at(p))
        return Failed;
    const char quote = at(p);
    if (quote == '"' || quote == '\'') {
        const size_t end = afterText(p + 1, quote == '"' ? "\"" : "'");
        if (value && end != Failed)
            *value = decodedValue(p + 1, end - 1);
        return end;
    }
    // Unquoted: up to white space, '/' or '>'; a quote in it is a fault.
    const size_t begin = p;
    for (; at(p) && !isWhite(at(p)) && at(p) != '/' && at(p) != '>'; ++p)
        if (at(p) == '"' || at(p) == '\'')
            return Failed;
    if (value)
        *value = std::string(text_.substr(begin, p - begin));
    return p;
}

// A quoted value as the parser stores it while the encoding is unknown (one
// byte a character): entities decoded, an unknown one dropped.
std::string NestingReader::decodedValue(size_t begin, size_t end) const
{
    std::string value;
    for (size_t p = begin; p < end;) {
        if (at(p) != '&') {
            value += at(p++);
            continue;
        }
        const size_t next = afterEntity(p);
        if (at(p + 1) == '#') {
            // The parser keeps the lowest byte of the code.
            const bool hexadecimal = at(p + 2) == 'x';
            unsigned long code = 0;
            unsigned factor = 1;
            for (size_t q = next - 2; at(q) != (hexadecimal ? 'x' : '#'); --q) {
                const char c = at(q);
                const unsigned digit = c <= '9' ? c - '0' : c <= 'F' ? c - 'A' + 10 : c - 'a' + 10;
                code += factor * digit;
                factor *= hexadecimal ? 16 : 10;
            }
            value += static_cast<char>(code);
        } else if (next > p + 1) {
            const std::string_view named = text_.substr(p, next - p);
            value += named == "&amp;" ? '&' : named == "&lt;" ? '<' : named == "&gt;" ? '>'
                   : named == "&quot;" ? '"' : '\'';
        }
        p = next;
    }
    return value;
}

// "<?xml" (in any case) and its attributes "version", "encoding" and
// "standalone" (named by their first letters), quoted as attributes are;
// anything else is skipped up to white space or '>', and the first '>'
// outside a value ends it. The first declaration of the document says how
// the rest is read.
size_t NestingReader::afterDeclaration(size_t p, bool decidesEncoding)
{
    p += 5;
    std::string encoding;
    while (at(p)) {
        if (at(p) == '>') {
            // An encoding of no text (up to its first NUL) is UTF-8, and so
            // is one that starts with "UTF-8" or "UTF8" in any case.
            if (decidesEncoding) {
                encoding.resize(std::strlen(encoding.c_str()));
                const bool utf8 = encoding.empty() || startsWithInAnyCase(encoding, 0, "utf-8") ||
                                  startsWithInAnyCase(encoding, 0, "utf8");
                encoding_ = utf8 ? Encoding::Utf8 : Encoding::Legacy;
            }
            return p + 1;
        }
        p = skipWhite(p);
        if (!at(p))
            return Failed;
        if (startsWithInAnyCase(text_, p, "version") || startsWithInAnyCase(text_, p, "standalone")) {
            p = afterAttribute(p);
        } else if (startsWithInAnyCase(text_, p, "encoding")) {
            p = afterAttribute(p, nullptr, &encoding);
        } else {
            while (at(p) && at(p) != '>' && !isWhite(at(p)))
                ++p;
        }
        if (p == Failed)
            return Failed;
    }
    return Failed;
}

size_t NestingReader::afterComment(size_t p) const
{
    for (p += 4; at(p); ++p)
        if (startsWith(p, "-->"))
            return p + 3;
    return p;
}

size_t NestingReader::afterCData(size_t p) const
{
    for (p += 9; at(p); ++p)
        if (startsWith(p, "]]>"))
            return at(p + 3) ? p + 3 : Failed;
    return Failed;
}

size_t NestingReader::afterUnknown(size_t p) const
{
    for (++p; at(p); ++p)
        if (at(p) == '>')
            return p + 1;
    return p;
}

XmlNesting NestingReader::read()
{
    if (byteAt(0) == 0xef && byteAt(1) == 0xbb && byteAt(2) == 0xbf)
        encoding_ = Encoding::Utf8;
    std::vector<std::string_view> open; // names of the open elements, innermost last
    std::vector<std::string_view> attributes; // of the start tag being read
    size_t p = skipWhite(0);
    while (at(p)) {
        if (at(p) != '<') {
            // Text outside the elements ends the document.
            if (open.empty())
                break;
            p = afterText(p, "<");
            if (p == Failed)
                break;
            p = skipWhite(p - 1);
            continue;
        }
        if (!open.empty() && startsWith(p, "</")) {
            // Only the innermost element's end tag may follow; any other
            // one is a fault.
            const std::string_view name = open.back();
            if (!startsWith(p + 2, name))
                break;
            p = skipWhite(p + 2 + name.size());
            if (at(p) != '>')
                break;
            open.pop_back();
            p = skipWhite(p + 1);
            continue;
        }
        if (startsWithInAnyCase(text_, p, "<?xml")) {
            p = afterDeclaration(p, open.empty() && encoding_ == Encoding::Unknown);
        } else if (startsWith(p, "<!--")) {
            p = afterComment(p);
        } else if (startsWith(p, "<![CDATA[")) {
            p = afterCData(p);
        } else if (startsWith(p, "<!") || (!isLetter(at(p + 1)) && at(p + 1) != '_')) {
            p = afterUnknown(p);
        } else {
            // A start tag: its name (after white space, which in UTF-8 may
            // be a byte order mark), then attributes up to "/>" or '>'.
            const size_t tag = p;
            p = skipWhite(p + 1);
            const size_t nameEnd = afterName(p);
            if (nameEnd == Failed || !at(nameEnd))
                break;
            const std::string_view name = text_.substr(p, nameEnd - p);
            p = nameEnd;
            bool opened = false;
            attributes.clear();
            for (;;) {
                p = skipWhite(p);
                if (at(p) == '/') {
                    p = at(p + 1) == '>' ? p + 2 : Failed;
                    break;
                }
                if (at(p) == '>') {
                    ++p;
                    opened = true;
                    break;
                }
                // An attribute named twice is a fault too.
                std::string_view attribute;
                p = at(p) ? afterAttribute(p, &attribute) : Failed;
                if (p == Failed || !at(p) ||
                    std::find(attributes.begin(), attributes.end(), attribute) != attributes.end()) {
                    p = Failed;
                    break;
                }
                attributes.push_back(attribute);
            }
            if (opened) {
                open.push_back(name);
                nesting_.deepest = std::max(nesting_.deepest, static_cast<int>(open.size()));
                if (nesting_.deepest > limit_) {
                    nesting_.passedAt = tag;
                    break;
                }
            }
        }
        if (p == Failed)
            break;
        p = skipWhite(p);
    }
    return nesting_;
}

} // namespace

XmlNesting XmlNesting::measure(const std::string& text, int limit)
{
    return NestingReader(text, limit).read();
}

} // namespace Wyrmhollow
