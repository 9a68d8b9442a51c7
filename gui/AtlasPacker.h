#pragma once
#include <vector>

namespace Wyrmhollow {

struct AtlasItem;

// Places atlas items into regions, always choosing the first unplaced item,
// in the list's order, that fits the region (the rule of Atlas::fillRegion).
// The items sit in a tree that keeps, for every run of the list, the
// smallest width and height among its unplaced items: a run in which
// nothing can fit is passed over whole, so a search costs about log n
// instead of a scan of the list from its start.
class AtlasPacker
{
public:
    // Items already marked placed are left where they are.
    explicit AtlasPacker(std::vector<AtlasItem*>& items);

    // Places items into the inclusive region and counts them.
    int fillRegion(int x0, int y0, int x1, int y1);

private:
    // The first unplaced item that fits, or -1.
    int findFitting(int width, int height) const;
    int findFitting(int node, int first, int last, int width, int height) const;
    void markPlaced(int index);
    void refresh(int node, int first, int last, int index);

    std::vector<AtlasItem*>& items_;
    std::vector<int> minWidth_;
    std::vector<int> minHeight_;
};

} // namespace Wyrmhollow
