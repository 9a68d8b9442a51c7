// Writes the meshes of the suburb level as Ogre XML: the ground, the fence
// along its edges, the road, two house families (house, door, collision
// shape, plot layout), lamp post, traffic light, tree, props, the medkit and
// the drop package. Every mesh is a few boxes of one material; the boxes lay
// their material's picture on as drawn by tools/levelmedia/CMakeLists.txt
// (tiled over ground, road and fence, in parts on houses and trees).
// OgreXMLConverter turns them into ".mesh" files at build time.
//
// Usage: levelmedia <output folder>
#include "tools/common/BoxMeshXml.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

using Wyrmhollow::Media::Box;
using Wyrmhollow::Media::BoxMesh;
using Wyrmhollow::Media::Region;
using Wyrmhollow::Media::Skin;

// Metres per repetition of the tiled pictures.
const float GrassTile = 10;
const float RoadTile = 12; // the road's width: one picture across it
const float FenceTile = 2;

// The parts of a house's picture: the front wall with the door, the other
// walls, the roof tiles.
const Region HouseFront = {0, 0, 1, 0.25f};
const Region HouseWall = {0, 0.25f, 1, 0.5f};
const Region HouseRoof = {0, 0.5f, 1, 1};
// A strip of roof tiles for the roof's edges.
const Region HouseRoofEdge = {0, 0.5f, 1, 0.56f};
// The parts of the trees' picture.
const Region Bark = {0, 0, 0.5f, 1};
const Region Leaves = {0.5f, 0, 1, 1};

Box withSkin(Box box, const Skin& skin)
{
    box.skin = skin;
    return box;
}

// A house of width w, depth d and height h centred on its origin, its door
// in the +z wall; the collision shape is the shell, the plot the yard.
void addHouse(std::vector<BoxMesh>& meshes, const std::string& name, const std::string& material,
              float w, float d, float h)
{
    const float x = w / 2, z = d / 2;
    Skin walls = Skin::allSides(HouseWall);
    walls.sides[Wyrmhollow::Media::PlusZ] = HouseFront;
    walls.sides[Wyrmhollow::Media::PlusY] = HouseRoof;
    Skin roof = Skin::allSides(HouseRoofEdge);
    roof.sides[Wyrmhollow::Media::PlusY] = HouseRoof;
    roof.sides[Wyrmhollow::Media::MinusY] = HouseWall;
    meshes.push_back({name + ".mesh", material,
                      {withSkin({-x, 0, -z, x, h, z}, walls),
                       withSkin({-x - 0.5f, h, -z - 0.5f, x + 0.5f, h + 0.6f, z + 0.5f}, roof)}});
    meshes.push_back({name + "_door.mesh", "Suburb/Door", {{-0.6f, 0, z, 0.6f, 2.2f, z + 0.15f}}});
    meshes.push_back({name + "_colshape.mesh", material, {{-x, 0, -z, x, h + 0.6f, z}}});
    meshes.push_back({name + "_plot.mesh", "Suburb/Plot",
                      {withSkin({-x - 4, 0, -z - 4, x + 4, 0.05f, z + 4}, Skin::tiled(GrassTile))}});
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: levelmedia <output folder>\n";
        return 2;
    }
    std::vector<BoxMesh> meshes = {
        {"suburb_ground.mesh", "Suburb/Ground",
         {withSkin({-100, -0.5f, -100, 100, 0, 100}, Skin::tiled(GrassTile))}},
        // One side of the fence that closes the ground in: boards along x
        // under a capping rail, centred on its origin (its collision box is
        // its bounds).
        {"suburb_fence.mesh", "Suburb/Fence",
         {withSkin({-100, 0, -0.15f, 100, 1.7f, 0.15f}, Skin::tiled(FenceTile)),
          withSkin({-100, 1.7f, -0.2f, 100, 1.85f, 0.2f}, Skin::tiled(FenceTile))}},
        // The road's centre line lies on the picture's left and right edges.
        {"road.mesh", "Suburb/Road", {withSkin({-6, 0, -100, 6, 0.02f, 100}, Skin::tiled(RoadTile))}},
        {"road_lamp_post.mesh", "Suburb/Metal",
         {{-0.15f, 0, -0.15f, 0.15f, 8.5f, 0.15f}, {-0.1f, 8.2f, 0, 0.1f, 8.4f, 4.6f},
          {-0.3f, 7.9f, 4.2f, 0.3f, 8.3f, 4.8f}}},
        {"road_traffic_light.mesh", "Suburb/Metal",
         {{-0.12f, 0, -0.12f, 0.12f, 4.5f, 0.12f}, {-0.3f, 4.5f, -0.25f, 0.3f, 6.0f, 0.25f}}},
        {"tree.mesh", "Suburb/Tree",
         {withSkin({-0.3f, 0, -0.3f, 0.3f, 3, 0.3f}, Skin::allSides(Bark)),
          withSkin({-2.2f, 3, -2.2f, 2.2f, 6, 2.2f}, Skin::allSides(Leaves)),
          withSkin({-1.4f, 6, -1.4f, 1.4f, 7.5f, 1.4f}, Skin::allSides(Leaves))}},
        {"barrel.mesh", "Suburb/Barrel", {{-0.4f, 0, -0.4f, 0.4f, 1.1f, 0.4f}}},
        // Each side of the crate shows the whole picture.
        {"crate.mesh", "Suburb/Crate", {{-0.5f, 0, -0.5f, 0.5f, 1, 0.5f}}},
        {"trash_can.mesh", "Suburb/Metal", {{-0.3f, 0, -0.3f, 0.3f, 0.9f, 0.3f}}},
        {"bush.mesh", "Suburb/Tree",
         {withSkin({-0.9f, 0, -0.9f, 0.9f, 1.2f, 0.9f}, Skin::allSides(Leaves))}},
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
