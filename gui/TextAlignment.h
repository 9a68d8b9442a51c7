#pragma once

namespace Wyrmhollow {

// Where a screen text starts relative to its position's x.
enum TextAlignment
{
    ALIGN_LEFT = 0,   // at x
    ALIGN_CENTER = 1, // at x - width / 2
    ALIGN_RIGHT = 2   // at x - width
};

} // namespace Wyrmhollow
