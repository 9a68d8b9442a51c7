#pragma once
#include "core/Singleton.h"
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
// dropped first. getSingleton's first call binds it to the scene manager
// "SceneManager", which must exist by then.
class DecalManager : public Singleton<DecalManager>
{
    friend class Singleton<DecalManager>;

public:
    static const size_t MaxDecals = 99;


    void createDecal(const std::string& material, float width, float depth,
                     Ogre::Vector3 position, Ogre::Quaternion orientation);
    void clear();

    // Oldest first.
    const std::vector<MeshDecal*>& getDecals() const { return decals_; }

private:
    DecalManager();
    ~DecalManager();


    Ogre::SceneManager* sceneManager_;
    std::vector<MeshDecal*> decals_;
};

} // namespace Wyrmhollow
