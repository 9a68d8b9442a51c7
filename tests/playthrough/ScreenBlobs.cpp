/*
 * Groups the pixels that pass a colour test into patches. Each pixel is first sorted into a square
 * cell `gap` pixels wide, and each cell keeps its pixels' bounding box and count. Occupied cells
 * that touch, sideways or diagonally, are then joined with a union-find. Each joined set's boxes
 * and counts become one Blob. findHealthTexts runs this with the health-text colour and 6-pixel
 * cells, and keeps only the patches of a single text's size.
 */
#include "tests/playthrough/ScreenBlobs.h"

#include <algorithm>
#include <numeric>

namespace Wyrmhollow::Testing {

namespace {

// Path halving: each step points the node at its grandparent, so later lookups along the same
// chain are shorter.
int find(std::vector<int>& parent, int i)
{
    while (parent[size_t(i)] != i) {
        parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        i = parent[size_t(i)];
    }
    return i;
}

} // namespace

std::vector<Blob> findBlobs(const WindowPicture& picture, const std::function<bool(unsigned)>& colour,
                            int gap, const Blob& ignored)
{
    // Cells of `gap` pixels: a cell holding a pixel that passes joins its
    // eight neighbours that hold one.
    const int cell = std::max(1, gap);
    // Rounded up so a partial cell at the right or bottom edge still exists: 1280 wide with
    // 6-pixel cells gives (1280 + 5) / 6 = 214 columns.
    const int columns = (picture.width() + cell - 1) / cell;
    const int rows = (picture.height() + cell - 1) / cell;
    std::vector<Blob> cells(size_t(columns) * size_t(rows));
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            if (!colour(picture.colour(x, y)) ||
                (x >= ignored.left && x < ignored.right && y >= ignored.top && y < ignored.bottom))
                continue;
            Blob& c = cells[size_t(y / cell) * size_t(columns) + size_t(x / cell)];
            // A cell's first pixel sets its box; otherwise the zeroed left and top would win every
            // min.
            if (c.pixels == 0) {
                c.left = c.right = x;
                c.top = c.bottom = y;
            }
            c.left = std::min(c.left, x);
            c.right = std::max(c.right, x + 1);
            c.top = std::min(c.top, y);
            c.bottom = std::max(c.bottom, y + 1);
            ++c.pixels;
        }
    std::vector<int> parent(cells.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const int i = row * columns + column;
            if (cells[size_t(i)].pixels == 0)
                continue;
            // Only the cell to the right and the three below are visited, so each touching pair is
            // joined once, from the earlier cell. Pixels closer than `gap` always land in the same
            // or neighbouring cells, but pixels up to nearly two cells apart may join too.
            for (int dy = 0; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dy == 0 && dx <= 0)
                        continue;
                    const int r = row + dy, c = column + dx;
                    if (r >= rows || c < 0 || c >= columns || cells[size_t(r * columns + c)].pixels == 0)
                        continue;
                    parent[size_t(find(parent, i))] = find(parent, r * columns + c);
                }
        }
    std::vector<Blob> joined(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        const Blob& c = cells[i];
        if (c.pixels == 0)
            continue;
        // Indexed by the set's root, so all cells of one set merge into one slot; the other slots
        // stay empty and are dropped below.
        Blob& b = joined[size_t(find(parent, int(i)))];
        if (b.pixels == 0) {
            b = c;
            continue;
        }
        b.left = std::min(b.left, c.left);
        b.right = std::max(b.right, c.right);
        b.top = std::min(b.top, c.top);
        b.bottom = std::max(b.bottom, c.bottom);
        b.pixels += c.pixels;
    }
    std::vector<Blob> blobs;
    for (const Blob& b : joined)
        if (b.pixels > 0)
            blobs.push_back(b);
    return blobs;
}

bool isHealthTextColour(unsigned colour)
{
    // Accepts strong red, yellow or green with little blue. (255, 200, 0) passes: its max is 255
    // and its blue is 0. White fails on blue.
    const int r = int(colour >> 16), g = int((colour >> 8) & 0xff), b = int(colour & 0xff);
    return std::max(r, g) >= 170 && b <= 60 && std::max(r, g) - b >= 150;
}

std::vector<Blob> findHealthTexts(const WindowPicture& picture, const Blob& ignored)
{
    std::vector<Blob> texts;
    // The bounds keep patches of at least 12 pixels, from 8 by 6 up to 200 by 60.
    for (const Blob& blob : findBlobs(picture, isHealthTextColour, 6, ignored))
        if (blob.pixels >= 12 && blob.height() >= 6 && blob.width() >= 8 && blob.height() <= 60 &&
            blob.width() <= 200)
            texts.push_back(blob);
    return texts;
}

} // namespace Wyrmhollow::Testing
