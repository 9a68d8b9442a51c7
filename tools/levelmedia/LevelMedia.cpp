// Writes the meshes of the suburb level as Ogre XML: the ground, the road,
// two house families (house, door, collision shape, plot layout), lamp post,
// traffic light, tree, props, the medkit and the drop package. Every mesh is
// a few boxes of one material; OgreXMLConverter turns them into ".mesh" files
// at build time.
//
// Usage: levelmedia <output folder>
#include "tools/common/BoxMeshXml.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

using Wyrmhollow::Media::BoxMesh;

// A house of width w, depth d and height h centred on its origin, its door
// in the +z wall; the collision shape is the shell, the plot the yard.
void addHouse(std::vector<BoxMesh>& meshes, const std::string& name, const std::string& material,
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
    std::vector<BoxMesh> meshes = {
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
    for (const BoxMesh& mesh : meshes)
        Wyrmhollow::Media::writeBoxMesh(mesh, argv[1]);
    return 0;
}
