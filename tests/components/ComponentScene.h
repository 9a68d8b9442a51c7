#pragma once
#include "core/Attribute.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/TestMeshes.h"

#include <OgreVector.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace Ogre {
class SceneManager;
}

namespace Wyrmhollow {
class GameComponent;
class GameObject;
} // namespace Wyrmhollow

namespace Wyrmhollow::Testing {

// Headless Ogre with the scene manager "SceneManager", the notification
// service, an object manager and the named components of the game (in the
// game's update order), and meshes made in code. Frames run the component
// updates and then the deferred deletions, as the game loop does.
class ComponentScene
{
public:
    explicit ComponentScene(std::initializer_list<const char*> components);
    ~ComponentScene();

    HeadlessOgre& ogre() { return ogre_; }
    Ogre::SceneManager* sceneManager() { return ogre_.sceneManager(); }
    GameComponent* component(const std::string& name);

    // A bare object (the first one made is object 0, the hero).
    GameObject* create();
    // An object at the position with the mesh (a box of these half sizes when
    // the mesh name is empty), registered with the components in order.
    GameObject* create(const Ogre::Vector3& position, const std::vector<std::string>& components,
                       const Ogre::Vector3& halfSize = Ogre::Vector3(0.5f, 0.5f, 0.5f));
    // An unregistered object at the position with a box mesh and, when
    // given, a collision group and mask.
    GameObject* prepare(const Ogre::Vector3& position, const Ogre::Vector3& halfSize,
                        int group = -1, int mask = -1);
    void registerTo(GameObject* object, const std::vector<std::string>& components);

    void frame(float seconds = 1.0f / 60.0f);
    void frames(int count, float seconds = 1.0f / 60.0f);

    static std::string boxMesh(const Ogre::Vector3& halfSize, const std::string& material = "BaseWhite",
                               const std::string& name = "")
    {
        return Testing::boxMesh(halfSize, material, name);
    }
    static std::string twoBoxMesh(const Ogre::Vector3& offset) { return Testing::twoBoxMesh(offset); }

private:
    HeadlessOgre ogre_;
};

} // namespace Wyrmhollow::Testing
