#pragma once
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <string>
#include <vector>

namespace Ogre {
class ParticleSystem;
class SceneManager;
struct FrameEvent;
} // namespace Ogre

namespace Wyrmhollow {

class GameObject;

// One particle effect of a game object.
struct ParticleEffectInfo {
    std::string name;
    std::string templateName;
    unsigned number = 0; // the particle system is named name + number
    bool attachedToBone = false;
    std::string boneName;
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    float lifetime = 0; // seconds left; 0 = unlimited
};

// The particle effects a game object shows: particle systems made from
// templates, on the object's scene node or on a bone of its entity. Effects
// whose emitters all stop after a while remove themselves, at most one per
// frame.
class ParticleEffectList
{
public:
    // Forward-drawn after the deferred lighting.
    static const unsigned char RenderQueue = 60;

    // Throws std::invalid_argument for a null owner.
    explicit ParticleEffectList(GameObject* owner);
    virtual ~ParticleEffectList();

    ParticleEffectList(const ParticleEffectList&) = delete;
    ParticleEffectList& operator=(const ParticleEffectList&) = delete;

    void addParticleEffect(std::string name, std::string templateName);
    void addParticleEffect(std::string name, std::string templateName, std::string boneName,
                           Ogre::Quaternion orientation, Ogre::Vector3 position);
    void removeParticleEffect(std::string name);
    Ogre::ParticleSystem* getParticleSystem(std::string name);
    void update(const Ogre::FrameEvent& evt);

    // In creation order.
    const std::vector<ParticleEffectInfo*>& getEffects() const { return effects_; }

private:
    void add(ParticleEffectInfo* effect);
    void createParticleSystem(ParticleEffectInfo* effect);
    void destroyEffect(size_t index);
    static std::string systemName(const ParticleEffectInfo* effect);

    GameObject* owner_;
    Ogre::SceneManager* sceneManager_;
    std::vector<ParticleEffectInfo*> effects_;
};

} // namespace Wyrmhollow
