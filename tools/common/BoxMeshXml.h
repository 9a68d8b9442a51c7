#pragma once
// Meshes of axis-aligned boxes written as Ogre XML, for the media tools.
#include <string>
#include <vector>

namespace Wyrmhollow::Media {

// A rectangle of a picture: u from 0 (left) to 1 (right), v from 0 (top) to
// 1 (bottom).
struct Region
{
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// The sides of a box, in the order their texture coordinates are given.
enum BoxSide { PlusX, MinusX, PlusY, MinusY, PlusZ, MinusZ, BoxSides };

// How the sides of a box show the picture of its material. Each side is
// seen upright from outside: the walls with +y up, the top from above with
// -z up, the bottom from below with +z up.
struct Skin
{
    // Units of the mesh per repetition of the picture, laid on from the
    // mesh's own axes so that neighbouring sides and boxes join; 0 shows
    // each side's region once, stretched over the side.
    float tile = 0;
    Region sides[BoxSides];

    // The picture repeated every so many units on every side.
    static Skin tiled(float units);
    // Every side shows the region.
    static Skin allSides(const Region& region);
};

struct Box
{
    float x0, y0, z0, x1, y1, z1;
    Skin skin = {};
};

// One submesh of boxes in one material.
struct BoxMesh
{
    std::string name; // the ".mesh" file; the XML is written as name + ".xml"
    std::string material;
    std::vector<Box> boxes;
};

// Writes folder + "/" + mesh.name + ".xml": per box six sides of two
// triangles, with normals and texture coordinates.
void writeBoxMesh(const BoxMesh& mesh, const std::string& folder);

} // namespace Wyrmhollow::Media
