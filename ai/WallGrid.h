#pragma once
#include <OgreVector.h>

#include <utility>
#include <vector>

namespace Wyrmhollow {

// A uniform grid over wall segments in the XZ plane, so that a line-of-sight
// test only looks at the walls near the tested segment. Walls are numbered by
// their position in the list given to build.
class WallGrid
{
public:
    void build(const std::vector<std::pair<Ogre::Vector3, Ogre::Vector3>>& walls);
    void clear();

    // The numbers of every wall that may cross the segment from..to, in
    // ascending order without repeats. Every wall that crosses the segment is
    // among them.
    void candidates(const Ogre::Vector3& from, const Ogre::Vector3& to, std::vector<int>& out);

private:
    void addCells(float x0, float z0, float x1, float z1, int wall);
    void collectRow(int row, float xLow, float xHigh, std::vector<int>& out);
    int columnOf(float x) const;
    int rowOf(float z) const;

    int wallCount_ = 0;
    float left_ = 0;
    float top_ = 0;
    float cellSize_ = 1;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<std::vector<int>> cells_;
    // Per wall, the query that last listed it.
    std::vector<unsigned> listedBy_;
    unsigned query_ = 0;
};

} // namespace Wyrmhollow
