/*
 * Writes boxes as one Ogre XML submesh of triangles. Faces come first, then a vertex buffer in the
 * same box and side order, so each side's first vertex is box × 24 + side × 4. Sides share no
 * vertices, so each side carries its own normal and texture coordinates, either tiled from the
 * mesh's coordinates or from one region stretched over the side.
 */
#include "tools/common/BoxMeshXml.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace Wyrmhollow::Media {

namespace {

std::string triple(float x, float y, float z)
{
    std::ostringstream out;
    out << "x=\"" << x << "\" y=\"" << y << "\" z=\"" << z << "\"";
    return out.str();
}

float dot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Per side: the outward normal, and the directions of the picture's right
// and up as the side is seen from outside.
const float Normals[BoxSides][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
// Each right and up is perpendicular to its side's normal, so dot products with them give a
// corner's place in the side's picture.
const float Rights[BoxSides][3] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {-1, 0, 0}};
const float Ups[BoxSides][3] = {{0, 1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}};

} // namespace

Skin Skin::tiled(float units)
{
    Skin skin;
    skin.tile = units;
    return skin;
}

// Tile stays 0, so each side stretches the region.
Skin Skin::allSides(const Region& region)
{
    Skin skin;
    std::fill(std::begin(skin.sides), std::end(skin.sides), region);
    return skin;
}

void writeBoxMesh(const BoxMesh& mesh, const std::string& folder)
{
    // The output name keeps the mesh name whole, as in pistol.mesh.xml.
    std::ofstream out(folder + "/" + mesh.name + ".xml");
    const std::size_t boxes = mesh.boxes.size();
    out << "<mesh>\n <submeshes>\n  <submesh material=\"" << mesh.material
        << "\" usesharedvertices=\"false\" use32bitindexes=\"false\" operationtype=\"triangle_list\">\n"
        << "   <faces count=\"" << boxes * 12 << "\">\n";
    for (std::size_t b = 0; b < boxes; ++b)
        for (int side = 0; side < BoxSides; ++side) {
            // For box 1, side 2 the triangles are (32, 33, 34) and (32, 34, 35).
            const std::size_t v = b * 24 + side * 4;
            out << "    <face v1=\"" << v << "\" v2=\"" << v + 1 << "\" v3=\"" << v + 2 << "\"/>\n"
                << "    <face v1=\"" << v << "\" v2=\"" << v + 2 << "\" v3=\"" << v + 3 << "\"/>\n";
        }
    out << "   </faces>\n   <geometry vertexcount=\"" << boxes * 24 << "\">\n"
        << "    <vertexbuffer positions=\"true\" normals=\"true\" texture_coords=\"1\" texture_coord_dimensions_0=\"2\">\n";
    for (const Box& box : mesh.boxes) {
        const float ax = box.x0, ay = box.y0, az = box.z0, bx = box.x1, by = box.y1, bz = box.z1;
        // Each side counter-clockwise seen from outside.
        const float corners[BoxSides][4][3] = {
            {{bx, ay, az}, {bx, by, az}, {bx, by, bz}, {bx, ay, bz}},
            {{ax, ay, bz}, {ax, by, bz}, {ax, by, az}, {ax, ay, az}},
            {{ax, by, az}, {ax, by, bz}, {bx, by, bz}, {bx, by, az}},
            {{ax, ay, bz}, {ax, ay, az}, {bx, ay, az}, {bx, ay, bz}},
            {{ax, ay, bz}, {bx, ay, bz}, {bx, by, bz}, {ax, by, bz}},
            {{bx, ay, az}, {ax, ay, az}, {ax, by, az}, {bx, by, az}},
        };
        for (int side = 0; side < BoxSides; ++side) {
            const float* right = Rights[side];
            const float* up = Ups[side];
            // The side's extent along the picture's axes.
            float left = dot(corners[side][0], right), top = dot(corners[side][0], up);
            // Left is the smallest coordinate along right, and top the largest along up. For the
            // +x side of a box from (0,0,0) to (1,2,3), right is -z, so left = -3, width = 3, top
            // = 2 and height = 2.
            float width = 0, height = 0;
            for (const auto& corner : corners[side]) {
                left = std::min(left, dot(corner, right));
                top = std::max(top, dot(corner, up));
            }
            for (const auto& corner : corners[side]) {
                width = std::max(width, dot(corner, right) - left);
                height = std::max(height, top - dot(corner, up));
            }
            const Region& region = box.skin.sides[side];
            for (const auto& p : corners[side]) {
                float u, v;
                // Tiling from the position itself makes meeting sides and boxes line up. V is
                // negated because v grows downward, so y = 5 with a tile of 10 gives v = -0.5.
                if (box.skin.tile > 0) {
                    u = dot(p, right) / box.skin.tile;
                    v = -dot(p, up) / box.skin.tile;
                } else {
                    // That +x side's corner (1, 0, 0) gives u = u1 and v = v1, the region's bottom
                    // right.
                    u = region.u0 + (dot(p, right) - left) / width * (region.u1 - region.u0);
                    v = region.v0 + (top - dot(p, up)) / height * (region.v1 - region.v0);
                }
                const float* n = Normals[side];
                out << "     <vertex><position " << triple(p[0], p[1], p[2]) << "/><normal "
                    << triple(n[0], n[1], n[2]) << "/><texcoord u=\"" << u << "\" v=\"" << v
                    << "\"/></vertex>\n";
            }
        }
    }
    out << "    </vertexbuffer>\n   </geometry>\n  </submesh>\n </submeshes>\n</mesh>\n";
}

} // namespace Wyrmhollow::Media
