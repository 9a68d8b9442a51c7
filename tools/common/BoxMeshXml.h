#pragma once
// Meshes of axis-aligned boxes written as Ogre XML, for the media tools.
#include <string>
#include <vector>

namespace Wyrmhollow::Media {

struct Box
{
    float x0, y0, z0, x1, y1, z1;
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
