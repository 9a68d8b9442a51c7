#pragma once
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <string>

namespace Ogre {
class ColourValue;
class Light;
class SceneManager;
class SceneNode;
struct FrameEvent;
} // namespace Ogre

namespace Wyrmhollow {

class GameObject;
class PointLight;

// A light carried by a game object: a deferred point light on a child node of
// the object's scene node or on a bone of its entity, with an on/off switch
// and an optional blink cycle (on for a while, then off, once or repeated).
// The point light is made by the deferred shading system and destroyed with
// this (or with the system, when the system goes first).
class WHLight
{
public:
    // Both throw std::invalid_argument for a null owner.
    // A sphere light of radius 1 on a new child node "LightNode<id + 1>" of
    // the owner's scene node.
    WHLight(GameObject* owner, Ogre::Quaternion orientation, Ogre::Vector3 position);
    // A sphere light of radius 4 on a bone of the owner's entity.
    WHLight(GameObject* owner, std::string boneName, Ogre::Quaternion orientation,
            Ogre::Vector3 position);

    // Takes the point light out of the scene and the deferred shading system
    // and destroys the light's own scene node.
    ~WHLight();

    WHLight(const WHLight&) = delete;
    WHLight& operator=(const WHLight&) = delete;

    void setDurations(float onDuration, float offDuration, bool repeat);
    void restart();
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isLit() const { return lit_; }
    int getID() const { return id_; }
    void setRadius(float radius);
    void setAttenuation(float constant, float linear, float quadratic);
    void setDiffuseColour(Ogre::ColourValue colour);
    void setSpecularColour(Ogre::ColourValue colour);
    // Always null: the light is a deferred point light, not an Ogre light.
    Ogre::Light* getLight() const { return light_; }
    PointLight* getPointLight() const { return pointLight_; }
    Ogre::SceneNode* getSceneNode() const { return sceneNode_; }

    void update(const Ogre::FrameEvent& evt);

private:
    void requirePointLight() const;

    Ogre::SceneManager* sceneManager_;
    Ogre::SceneNode* sceneNode_ = nullptr;
    Ogre::Light* light_ = nullptr;
    float onDuration_ = 0;
    float offDuration_ = 0;
    bool repeat_ = false;
    bool lit_ = true;
    bool enabled_ = true;
    int id_;
    float timer_ = 0;
    PointLight* pointLight_ = nullptr;
};

} // namespace Wyrmhollow
