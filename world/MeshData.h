#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Wyrmhollow {

// One mesh of a level's content file: what an object drawn from one of its
// groups receives.
class MeshData
{
public:
    // Adds the bits of a collision keyword ("static" 4096, "item" 8192,
    // "prop" 512, "floor" 16, "none" nothing); throws Ogre's exception
    // "Unknown collision type + '<keyword>'!" (source "MeshData") otherwise.
    void parseCollisionType(const std::string& keyword);
    // Sets the object type of a keyword ("general" 0, "item" 64, "door" 128,
    // "spawnpoint" and "droppoint" 0); throws Ogre's exception
    // "Unknown object type + '<keyword>'!" (source "MeshData") otherwise.
    void parseObjectType(const std::string& keyword);

    std::string meshFile;
    float mass = 0.0f;
    std::uint16_t collisionFlags = 0;
    int objectType = 0;
    std::vector<std::string> groups; // in the order given
};

} // namespace Wyrmhollow
