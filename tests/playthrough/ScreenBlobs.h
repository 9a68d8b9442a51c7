#pragma once
// Patches of the game's picture of one kind of colour: the floating health
// texts over characters, the drop package.
#include "tests/playthrough/WindowPicture.h"

#include <functional>
#include <vector>

namespace Wyrmhollow::Testing {

struct Blob
{
    int left = 0;
    int top = 0;
    int right = 0;  // one past the last column
    int bottom = 0; // one past the last row
    int pixels = 0;

    double centreX() const { return (left + right) / 2.0; }
    double centreY() const { return (top + bottom) / 2.0; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// The pixels that pass the test, joined into patches where they lie within
// `gap` pixels of each other (so that the letters of a word make one patch).
// The pixels within `ignored` count as none.
std::vector<Blob> findBlobs(const WindowPicture& picture, const std::function<bool(unsigned)>& colour,
                            int gap, const Blob& ignored = Blob());

// A health text's colour: from green at full health through yellow to red,
// without blue.
bool isHealthTextColour(unsigned colour);
// The patches of health texts of the size one text has; texts drawn over
// each other give one larger patch, which is kept too. The pixels within
// `ignored` (one text's place, say) count as none.
std::vector<Blob> findHealthTexts(const WindowPicture& picture, const Blob& ignored = Blob());

} // namespace Wyrmhollow::Testing
