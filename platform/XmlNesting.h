#pragma once
#include <cstddef>
#include <string>

namespace Wyrmhollow {

// How deep TinyXML would nest the elements of a text, found without its
// recursion, so that a text nested too deep is refused before the parser
// descends into it.
//
// The text is read as the parser reads it, or a tag hidden from the count
// would still reach the parser: quoted attribute values (a '>', "/>", "<!--"
// or "</e>" in them is no markup), texts with their entities and, when the
// text is UTF-8, their multi-byte characters (each of which the parser
// steps over whole, whatever bytes it holds), comments, CDATA sections,
// declarations and the other "<!...>" and "<?...>" markup, which ends at
// the first '>'. Reading stops where the parser stops: at the end of the
// text (its first NUL byte), at the first fault the parser gives up on, or
// once the nesting passes the limit.
struct XmlNesting
{
    static constexpr size_t Nowhere = std::string::npos;

    // The deepest nesting read; at most limit + 1.
    int deepest = 0;
    // Where the tag that took the nesting past the limit starts.
    size_t passedAt = Nowhere;
    // Where a multi-byte character starts that the end of the text cuts
    // off: the parser would step past the end and read memory beyond it.
    size_t cutCharacterAt = Nowhere;

    static XmlNesting measure(const std::string& text, int limit);
};

} // namespace Wyrmhollow
