#pragma once
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <string>
#include <vector>

namespace Ogre {
class SceneManager;
}

namespace Wyrmhollow {

class MeshDecal;

// The decals that scripts lay on the ground; at most 99 at once, the oldest
// dropped first.
class DecalManager
{
public:
    static const size_t MaxDecals = 99;

    static DecalManager* getSingleton();
    static void destroySingleton();

    void createDecal(const std::string& material, float width, float depth,
                     Ogre::Vector3 position, Ogre::Quaternion orientation);
    void clear();

    // Oldest first.
    const std::vector<MeshDecal*>& getDecals() const { return decals_; }

private:
    DecalManager();
    ~DecalManager();

    static DecalManager* singleton_;

    Ogre::SceneManager* sceneManager_;
    std::vector<MeshDecal*> decals_;
};

} // namespace Wyrmhollow
