/*
 * Packs the axis-aligned ground cells into fewer, larger rectangles. optimizeSegments repeatedly
 * takes from extractBestSegment the best rectangle reachable by growing any one cell toward +x and
 * +z, then drops the cells it absorbed. Growth works in strips: findSideChains finds the row or
 * column of cells that exactly tiles the band just past one side, and growSegment lengthens those
 * chains one cell at a time until their far ends line up. Cells are located only by their minimum
 * corner through findSegmentAt, within 0.001.
 */
#include "ai/PathManager.h"

#include <cmath>

namespace Wyrmhollow {

namespace {

constexpr float tolerance = 0.001f;

bool near(float a, float b)
{
    return std::fabs(a - b) < tolerance;
}

// Area weighted by the square root of the aspect ratio, so squarer rectangles win: 10 by 10 scores
// 100, while 40 by 2.5, the same area, scores 100 × 0.25 = 25. Zero width or depth scores 0.
double score(const Ogre::FloatRect& r)
{
    const double width = r.right - r.left;
    const double depth = r.bottom - r.top;
    const double shape =
        std::fabs(depth) < tolerance ? 0.0001 : std::sqrt(std::min(width / depth, depth / width));
    return width * depth * shape;
}

} // namespace

// The first segment whose minimum corner lies at (x, z), or -1.
int findSegmentAt(const std::vector<Ogre::FloatRect>& segments, float x, float z)
{
    for (size_t i = 0; i < segments.size(); ++i)
        if (near(segments[i].left, x) && near(segments[i].top, z))
            return static_cast<int>(i);
    return -1;
}

void PathManager::optimizeSegments(std::vector<Ogre::FloatRect>& segments)
{
    std::vector<Ogre::FloatRect> result;
    Ogre::FloatRect best;
    while (!segments.empty()) {
        // Each success removes at least the seed cell, so the loop ends.
        if (!extractBestSegment(segments, best)) {
            // Only segments without area are left: they stay as they are.
            result.insert(result.end(), segments.begin(), segments.end());
            break;
        }
        result.push_back(best);
    }
    segments = std::move(result);
}

bool PathManager::extractBestSegment(std::vector<Ogre::FloatRect>& segments,
                                     Ogre::FloatRect& best)
{
    double bestScore = 0;
    std::vector<int> bestMembers;
    for (size_t i = 0; i < segments.size(); ++i) {
        Ogre::FloatRect rect = segments[i];
        std::vector<int> members{static_cast<int>(i)};
        bool alongZ = true;
        // Each successful growth adds at least one segment, so a grow loop
        // ends after at most as many steps as there are segments.
        for (size_t step = 0; step <= segments.size(); ++step) {
            // The shorter side grows first: a rectangle wider than deep grows in +z, and the
            // choice is remade after every growth. The second loop then grows the other way until
            // it fails.
            alongZ = rect.bottom - rect.top <= rect.right - rect.left;
            if (!growSegment(segments, rect, alongZ, members))
                break;
        }
        for (size_t step = 0; step <= segments.size(); ++step)
            if (!growSegment(segments, rect, !alongZ, members))
                break;
        const double value = score(rect);
        // The strict comparison keeps the earliest seed on ties, and a seed scoring 0 is never
        // chosen.
        if (value > bestScore) {
            bestScore = value;
            best = rect;
            bestMembers = members;
        }
    }
    if (bestMembers.empty())
        return false;
    // Member indices refer to segments as passed in, so removal waits until the scan is done.
    std::vector<bool> remove(segments.size(), false);
    for (int member : bestMembers)
        remove[static_cast<size_t>(member)] = true;
    std::vector<Ogre::FloatRect> kept;
    for (size_t i = 0; i < segments.size(); ++i)
        if (!remove[i])
            kept.push_back(segments[i]);
    segments = std::move(kept);
    return true;
}

bool PathManager::growSegment(const std::vector<Ogre::FloatRect>& segments, Ogre::FloatRect& rect,
                              bool alongZ, std::vector<int>& members)
{
    std::vector<std::vector<int>> chains;
    if (!findSideChains(segments, rect, alongZ, chains))
        return false;
    // A chain's far end is its bottom when growing in +z and its right edge when growing in +x.
    const auto farEnd = [&](const std::vector<int>& chain) {
        const Ogre::FloatRect& last = segments[static_cast<size_t>(chain.back())];
        return alongZ ? last.bottom : last.right;
    };
    // Each step lengthens one chain by a segment; no chain can hold more
    // segments than there are.
    for (size_t step = 0; step <= segments.size() * chains.size(); ++step) {
        bool aligned = true;
        for (const auto& chain : chains)
            aligned = aligned && near(farEnd(chain), farEnd(chains.front()));
        // Once every chain ends at the same coordinate, the band is a full rectangle: its cells
        // join members, and rect extends to that far end, with the cross side from the last chain,
        // which ends at rect's own far side.
        if (aligned) {
            for (const auto& chain : chains)
                members.insert(members.end(), chain.begin(), chain.end());
            const Ogre::FloatRect& last = segments[static_cast<size_t>(chains.back().back())];
            rect.right = last.right;
            rect.bottom = last.bottom;
            return true;
        }
        // Otherwise the chain that ends soonest gets the cell whose minimum corner sits at its
        // end; a gap there ends the growth.
        size_t shortest = 0;
        float shortestEnd = 9999999;
        for (size_t c = 0; c < chains.size(); ++c) {
            if (farEnd(chains[c]) < shortestEnd) {
                shortestEnd = farEnd(chains[c]);
                shortest = c;
            }
        }
        const Ogre::FloatRect& last = segments[static_cast<size_t>(chains[shortest].back())];
        const int next = alongZ ? findSegmentAt(segments, last.left, last.bottom)
                                : findSegmentAt(segments, last.right, last.top);
        if (next == -1)
            return false;
        chains[shortest].push_back(next);
    }
    return false;
}

bool PathManager::findSideChains(const std::vector<Ogre::FloatRect>& segments,
                                 const Ogre::FloatRect& rect, bool alongZ,
                                 std::vector<std::vector<int>>& chains)
{
    // Chains added here are undone on failure by shrinking back to this size.
    const size_t entry = chains.size();
    // Starts at the corner just past the growing side: (left, bottom) for the row below in +z,
    // (right, top) for the column to the right.
    float x = alongZ ? rect.left : rect.right;
    float z = alongZ ? rect.bottom : rect.top;
    // Every step moves the start point past one segment.
    for (size_t step = 0; step <= segments.size(); ++step) {
        const int index = findSegmentAt(segments, x, z);
        if (index == -1)
            break;
        const Ogre::FloatRect& segment = segments[static_cast<size_t>(index)];
        const float segmentEnd = alongZ ? segment.right : segment.bottom;
        const float rectEnd = alongZ ? rect.right : rect.bottom;
        // The strip must end exactly at rect's far side; a cell overhanging it means no exact band
        // exists.
        if (near(segmentEnd, rectEnd)) {
            chains.push_back({index});
            return true;
        }
        if (segmentEnd > rectEnd)
            break;
        chains.push_back({index});
        if (alongZ)
            x = segment.right;
        else
            z = segment.bottom;
    }
    chains.resize(entry);
    return false;
}

} // namespace Wyrmhollow
