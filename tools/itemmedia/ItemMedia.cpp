// Writes the meshes of the weapons, ammunition, throwables and the explosion
// as Ogre XML. A held weapon has its grip at the origin and its muzzle toward
// +Z with +Y up, the way the hero's hand carries it; things lying about stand
// on y = 0. OgreXMLConverter turns them into ".mesh" files at build time.
//
// Usage: itemmedia <output folder>
#include "tools/common/BoxMeshXml.h"

#include <iostream>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: itemmedia <output folder>\n";
        return 2;
    }
    using Wyrmhollow::Media::BoxMesh;
    const std::vector<BoxMesh> meshes = {
        {"pistol.mesh", "Items/Metal",
         {{-0.03f, -0.13f, -0.03f, 0.03f, 0.0f, 0.05f}, {-0.03f, 0.0f, -0.05f, 0.03f, 0.07f, 0.22f}}},
        {"shotgun.mesh", "Items/Wood",
         {{-0.04f, -0.12f, -0.4f, 0.04f, 0.04f, -0.05f}, {-0.03f, 0.0f, -0.05f, 0.03f, 0.06f, 0.65f}}},
        {"autoshotgun.mesh", "Items/Dark",
         {{-0.05f, -0.12f, -0.25f, 0.05f, 0.07f, 0.5f}, {-0.07f, -0.22f, 0.0f, 0.07f, -0.05f, 0.16f}}},
        {"ak47.mesh", "Items/Wood",
         {{-0.035f, -0.03f, -0.4f, 0.035f, 0.05f, 0.5f}, {-0.025f, -0.22f, 0.05f, 0.025f, -0.03f, 0.15f},
          {-0.02f, -0.12f, -0.04f, 0.02f, -0.03f, 0.01f}}},
        {"flamethrower.mesh", "Items/Red",
         {{-0.07f, -0.15f, -0.3f, 0.07f, 0.05f, 0.2f}, {-0.03f, -0.03f, 0.2f, 0.03f, 0.03f, 0.6f}}},
        {"rocketlauncher.mesh", "Items/Olive",
         {{-0.07f, 0.0f, -0.55f, 0.07f, 0.14f, 0.6f}, {-0.02f, -0.12f, -0.02f, 0.02f, 0.0f, 0.03f}}},
        {"chainsaw.mesh", "Items/Orange",
         {{-0.08f, -0.1f, -0.15f, 0.08f, 0.1f, 0.2f}, {-0.02f, -0.05f, 0.2f, 0.02f, 0.05f, 0.75f}}},
        {"lawnmower.mesh", "Items/Green",
         {{-0.02f, -0.02f, 0.0f, 0.02f, 0.02f, 0.6f}, {-0.3f, -0.75f, 0.5f, 0.3f, -0.5f, 1.1f}}},
        {"grenade.mesh", "Items/Olive", {{-0.05f, -0.05f, -0.05f, 0.05f, 0.08f, 0.05f}}},
        {"mine.mesh", "Items/Dark", {{-0.2f, 0.0f, -0.2f, 0.2f, 0.08f, 0.2f}}},
        {"rocket.mesh", "Items/Olive", {{-0.05f, -0.05f, -0.25f, 0.05f, 0.05f, 0.25f}}},
        {"ammo_9mm.mesh", "Items/Brass", {{-0.15f, 0.0f, -0.1f, 0.15f, 0.12f, 0.1f}}},
        {"ammo_shells.mesh", "Items/Red", {{-0.2f, 0.0f, -0.12f, 0.2f, 0.15f, 0.12f}}},
        {"ammo_762.mesh", "Items/Brass", {{-0.25f, 0.0f, -0.12f, 0.25f, 0.18f, 0.12f}}},
        {"ammo_gasoline.mesh", "Items/Red", {{-0.15f, 0.0f, -0.08f, 0.15f, 0.4f, 0.08f}}},
        {"ammo_rockets.mesh", "Items/Olive", {{-0.35f, 0.0f, -0.15f, 0.35f, 0.22f, 0.15f}}},
        {"explosion.mesh", "Items/Fire",
         {{-1.0f, 0.0f, -1.0f, 1.0f, 1.4f, 1.0f}, {-0.6f, 1.4f, -0.6f, 0.6f, 2.2f, 0.6f},
          {-1.4f, 0.2f, -0.4f, 1.4f, 1.0f, 0.4f}, {-0.4f, 0.2f, -1.4f, 0.4f, 1.0f, 1.4f}}},
    };
    for (const BoxMesh& mesh : meshes)
        Wyrmhollow::Media::writeBoxMesh(mesh, argv[1]);
    return 0;
}
