// Writes the meshes of the suburb level as Ogre XML: the ground, the road,
// two house families (house, door, collision shape, plot layout), lamp post,
// traffic light, tree, props, the medkit and the drop package. Every mesh is
// a few boxes of one material; OgreXMLConverter turns them into ".mesh" files
// at build time.
//
// Usage: levelmedia <output folder>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Box
{
    float x0, y0, z0, x1, y1, z1;
};

struct Mesh
{
    std::string name;
    std::string material;
    std::vector<Box> boxes;
};

std::string triple(float x, float y, float z)
{
    std::ostringstream out;
    out << "x=\"" << x << "\" y=\"" << y << "\" z=\"" << z << "\"";
    return out.str();
}

void writeMesh(const Mesh& mesh, const std::string& folder)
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

// A house of width w, depth d and height h centred on its origin, its door
// in the +z wall; the collision shape is the shell, the plot the yard.
void addHouse(std::vector<Mesh>& meshes, const std::string& name, const std::string& material,
              float w, float d, float h)
{
    const float x = w / 2, z = d / 2;
    meshes.push_back({name + ".mesh", material,
                      {{-x, 0, -z, x, h, z}, {-x - 0.5f, h, -z - 0.5f, x + 0.5f, h + 0.6f, z + 0.5f}}});
    meshes.push_back({name + "_door.mesh", "Suburb/Door", {{-0.6f, 0, z, 0.6f, 2.2f, z + 0.15f}}});
    meshes.push_back({name + "_colshape.mesh", material, {{-x, 0, -z, x, h + 0.6f, z}}});
    meshes.push_back({name + "_plot.mesh", "Suburb/Plot", {{-x - 4, 0, -z - 4, x + 4, 0.05f, z + 4}}});
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: levelmedia <output folder>\n";
        return 2;
    }
    std::vector<Mesh> meshes = {
        {"suburb_ground.mesh", "Suburb/Ground", {{-100, -0.5f, -100, 100, 0, 100}}},
        {"road.mesh", "Suburb/Road", {{-6, 0, -100, 6, 0.02f, 100}}},
        {"road_lamp_post.mesh", "Suburb/Metal",
         {{-0.15f, 0, -0.15f, 0.15f, 8.5f, 0.15f}, {-0.1f, 8.2f, 0, 0.1f, 8.4f, 4.6f},
          {-0.3f, 7.9f, 4.2f, 0.3f, 8.3f, 4.8f}}},
        {"road_traffic_light.mesh", "Suburb/Metal",
         {{-0.12f, 0, -0.12f, 0.12f, 4.5f, 0.12f}, {-0.3f, 4.5f, -0.25f, 0.3f, 6.0f, 0.25f}}},
        {"tree.mesh", "Suburb/Tree",
         {{-0.3f, 0, -0.3f, 0.3f, 3, 0.3f}, {-2.2f, 3, -2.2f, 2.2f, 6, 2.2f}, {-1.4f, 6, -1.4f, 1.4f, 7.5f, 1.4f}}},
        {"barrel.mesh", "Suburb/Barrel", {{-0.4f, 0, -0.4f, 0.4f, 1.1f, 0.4f}}},
        {"crate.mesh", "Suburb/Crate", {{-0.5f, 0, -0.5f, 0.5f, 1, 0.5f}}},
        {"trash_can.mesh", "Suburb/Metal", {{-0.3f, 0, -0.3f, 0.3f, 0.9f, 0.3f}}},
        {"bush.mesh", "Suburb/Tree", {{-0.9f, 0, -0.9f, 0.9f, 1.2f, 0.9f}}},
        {"medkit.mesh", "Suburb/Medkit", {{-0.3f, 0, -0.2f, 0.3f, 0.25f, 0.2f}}},
        // The package a wave leaves at the beacon: a case with a handle.
        {"drop_package.mesh", "Suburb/Package",
         {{-0.45f, 0, -0.3f, 0.45f, 0.6f, 0.3f}, {-0.2f, 0.6f, -0.05f, 0.2f, 0.75f, 0.05f}}},
    };
    addHouse(meshes, "house_a", "Suburb/HouseA", 10, 8, 5);
    addHouse(meshes, "house_b", "Suburb/HouseB", 12, 9, 6);
    for (const Mesh& mesh : meshes)
        writeMesh(mesh, argv[1]);
    return 0;
}
