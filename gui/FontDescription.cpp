/*
 * Checks a code point against the inclusive ranges; an empty range list accepts every code point.
 */
#include "gui/FontDescription.h"

namespace Wyrmhollow {

bool FontDescription::containsCodePoint(unsigned codePoint) const
{
    if (codePointRanges_.empty())
        return true;
    for (const CodePointRange& range : codePointRanges_)
        if (range.first <= codePoint && codePoint <= range.second)
            return true;
    return false;
}

} // namespace Wyrmhollow
