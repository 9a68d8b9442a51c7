#include "tools/common/BoxMeshXml.h"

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

} // namespace

void writeBoxMesh(const BoxMesh& mesh, const std::string& folder)
{
    std::ofstream out(folder + "/" + mesh.name + ".xml");
    const std::size_t boxes = mesh.boxes.size();
    out << "<mesh>\n <submeshes>\n  <submesh material=\"" << mesh.material
        << "\" usesharedvertices=\"false\" use32bitindexes=\"false\" operationtype=\"triangle_list\">\n"
        << "   <faces count=\"" << boxes * 12 << "\">\n";
    for (std::size_t b = 0; b < boxes; ++b)
        for (int side = 0; side < 6; ++side) {
            const std::size_t v = b * 24 + side * 4;
            out << "    <face v1=\"" << v << "\" v2=\"" << v + 1 << "\" v3=\"" << v + 2 << "\"/>\n"
                << "    <face v1=\"" << v << "\" v2=\"" << v + 2 << "\" v3=\"" << v + 3 << "\"/>\n";
        }
    out << "   </faces>\n   <geometry vertexcount=\"" << boxes * 24 << "\">\n"
        << "    <vertexbuffer positions=\"true\" normals=\"true\" texture_coords=\"1\" texture_coord_dimensions_0=\"2\">\n";
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (const Box& box : mesh.boxes) {
        const float ax = box.x0, ay = box.y0, az = box.z0, bx = box.x1, by = box.y1, bz = box.z1;
        // Each side counter-clockwise seen from outside.
        const float corners[6][4][3] = {
            {{bx, ay, az}, {bx, by, az}, {bx, by, bz}, {bx, ay, bz}},
            {{ax, ay, bz}, {ax, by, bz}, {ax, by, az}, {ax, ay, az}},
            {{ax, by, az}, {ax, by, bz}, {bx, by, bz}, {bx, by, az}},
            {{ax, ay, bz}, {ax, ay, az}, {bx, ay, az}, {bx, ay, bz}},
            {{ax, ay, bz}, {bx, ay, bz}, {bx, by, bz}, {ax, by, bz}},
            {{bx, ay, az}, {ax, ay, az}, {ax, by, az}, {bx, by, az}},
        };
        const float normals[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (int side = 0; side < 6; ++side)
            for (int corner = 0; corner < 4; ++corner) {
                const float* p = corners[side][corner];
                const float* n = normals[side];
                out << "     <vertex><position " << triple(p[0], p[1], p[2]) << "/><normal "
                    << triple(n[0], n[1], n[2]) << "/><texcoord u=\"" << uv[corner][0] << "\" v=\""
                    << uv[corner][1] << "\"/></vertex>\n";
            }
    }
    out << "    </vertexbuffer>\n   </geometry>\n  </submesh>\n </submeshes>\n</mesh>\n";
}

} // namespace Wyrmhollow::Media
