#pragma once
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <map>
#include <string>

namespace Ogre {
class SceneManager;
struct FrameEvent;
} // namespace Ogre

namespace Wyrmhollow {

class GameObject;
class WHLight;

// The named lights of one game object, kept and updated in name order.
class LightList
{
public:
    // Throws std::invalid_argument for a null owner.
    explicit LightList(GameObject* owner);
    virtual ~LightList();

    LightList(const LightList&) = delete;
    LightList& operator=(const LightList&) = delete;

    // A new light stored under the name. A light already stored under that
    // name is switched off and destroyed: the new one takes its place.
    WHLight* addLightToSceneNode(std::string name, Ogre::Quaternion orientation,
                                 Ogre::Vector3 position);
    WHLight* addLightToBone(std::string name, std::string boneName, Ogre::Quaternion orientation,
                            Ogre::Vector3 position);
    WHLight* getLight(std::string name) const;
    void removeLight(std::string name);
    void update(const Ogre::FrameEvent& evt);

    const std::map<std::string, WHLight*>& getLights() const { return lights_; }

private:
    WHLight* store(const std::string& name, WHLight* light);

    GameObject* owner_;
    Ogre::SceneManager* sceneManager_;
    std::map<std::string, WHLight*> lights_;
};

} // namespace Wyrmhollow
