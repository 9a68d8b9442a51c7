/*
 * Keeps a segment tree over the item list in minWidth_ and minHeight_: the root is node 1, node k
 * has children 2k and 2k+1, and there are 4n slots. Placing an item sets its leaf and that leaf's
 * ancestors from the Nothing sentinel, so later searches skip it. fillRegion puts an item at the
 * region's top-left corner and splits what is left in two.
 */
#include "gui/AtlasPacker.h"

#include "gui/AtlasItem.h"

#include <algorithm>
#include <limits>

namespace Wyrmhollow {

namespace {

const int Nothing = std::numeric_limits<int>::max(); // a run without unplaced items

} // namespace

// There is at least one slot pair, so an empty list still has a root. Each leaf is set from its
// item, and placed items are set to Nothing.
AtlasPacker::AtlasPacker(std::vector<AtlasItem*>& items)
    : items_(items), minWidth_(4 * std::max<size_t>(items.size(), 1), Nothing),
      minHeight_(4 * std::max<size_t>(items.size(), 1), Nothing)
{
    for (int i = 0; i < static_cast<int>(items_.size()); ++i)
        refresh(1, 0, static_cast<int>(items_.size()) - 1, i);
}

void AtlasPacker::refresh(int node, int first, int last, int index)
{
    if (first == last) {
        const AtlasItem* item = items_[index];
        minWidth_[node] = item->placed_ ? Nothing : item->width_;
        minHeight_[node] = item->placed_ ? Nothing : item->height_;
        return;
    }
    const int middle = (first + last) / 2;
    if (index <= middle)
        refresh(2 * node, first, middle, index);
    else
        refresh(2 * node + 1, middle + 1, last, index);
    minWidth_[node] = std::min(minWidth_[2 * node], minWidth_[2 * node + 1]);
    minHeight_[node] = std::min(minHeight_[2 * node], minHeight_[2 * node + 1]);
}

void AtlasPacker::markPlaced(int index)
{
    items_[index]->placed_ = true;
    refresh(1, 0, static_cast<int>(items_.size()) - 1, index);
}

int AtlasPacker::findFitting(int width, int height) const
{
    if (items_.empty())
        return -1;
    return findFitting(1, 0, static_cast<int>(items_.size()) - 1, width, height);
}

int AtlasPacker::findFitting(int node, int first, int last, int width, int height) const
{
    // The two minimums may come from different items, so a run can pass this test with no single
    // item fitting. Both halves are then searched, and -1 still results; the left half goes first,
    // so the lowest index wins.
    if (minWidth_[node] > width || minHeight_[node] > height)
        return -1;
    if (first == last)
        return first; // unplaced (else its minimum is Nothing) and fitting
    const int middle = (first + last) / 2;
    const int left = findFitting(2 * node, first, middle, width, height);
    return left >= 0 ? left : findFitting(2 * node + 1, middle + 1, last, width, height);
}

int AtlasPacker::fillRegion(int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (;;) {
        const int regionW = x1 - x0 + 1, regionH = y1 - y0 + 1;
        const int index = findFitting(regionW, regionH);
        if (index < 0)
            return count;
        AtlasItem* item = items_[index];
        const int w = item->width_, h = item->height_;
        item->x_ = x0;
        item->y_ = y0;
        markPlaced(index);
        ++count;

        // Cuts beside the item where the strip is smaller. For a 10x10 region and a 4x2 item, the
        // right strip (6x2=12) is smaller than the one below (8x4=32). The full-width area below
        // is filled by recursion, and the loop goes on in the strip to the right of the item.
        if ((regionW - w) * h < (regionH - h) * w) {
            // A leftover area is filled only if it has at least two rows or columns, and the loop
            // stops after a one-pixel item.
            if (y0 + h < y1)
                count += fillRegion(x0, y0 + h, x1, y1);
            if (x0 + w >= x1 || h <= 1)
                return count;
            x0 += w;
            y1 = y0 + h - 1;
        } else {
            if (x0 + w < x1)
                count += fillRegion(x0 + w, y0, x1, y1);
            if (y0 + h >= y1 || w <= 1)
                return count;
            x1 = x0 + w - 1;
            y0 += h;
        }
    }
}

} // namespace Wyrmhollow
