/*
 * Keeps a game object's particle effects in insertion order. Each is an info record owning one
 * Ogre particle system, named by the effect's name and a process-wide number. add numbers the
 * effect and creates the system, undoing everything if creation throws. createParticleSystem
 * attaches the system to a bone of the owner's entity or to its scene node and records the longest
 * emitter duration. update counts that lifetime down and destroys the effect when it runs out.
 * Several effects may share a name, and removal and lookup take the first.
 */
#include "graphics/ParticleEffectList.h"

#include <stdexcept>

#include "core/GameObject.h"

#include <OgreEntity.h>
#include <OgreFrameListener.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

namespace Wyrmhollow {

namespace {
unsigned effectCounter = 0; // process-wide; keeps particle system names unique
}

ParticleEffectList::ParticleEffectList(GameObject* owner)
    : owner_(owner), sceneManager_(Ogre::Root::getSingleton().getSceneManager("SceneManager"))
{
    if (!owner_)
        throw std::invalid_argument("ParticleEffectList: no owner object (nil)");
}

ParticleEffectList::~ParticleEffectList()
{
    // Destroyed from the back so each erase leaves no elements to shift.
    while (!effects_.empty())
        destroyEffect(effects_.size() - 1);
}

std::string ParticleEffectList::systemName(const ParticleEffectInfo* effect)
{
    // Example: effect "smoke" with number 12 gets the system "smoke12".
    return effect->name + std::to_string(effect->number);
}

void ParticleEffectList::addParticleEffect(std::string name, std::string templateName)
{
    ParticleEffectInfo* effect = new ParticleEffectInfo();
    effect->name = name;
    effect->templateName = templateName;
    add(effect);
}

void ParticleEffectList::addParticleEffect(std::string name, std::string templateName,
                                           std::string boneName, Ogre::Quaternion orientation,
                                           Ogre::Vector3 position)
{
    ParticleEffectInfo* effect = new ParticleEffectInfo();
    effect->name = name;
    effect->templateName = templateName;
    effect->attachedToBone = true;
    effect->boneName = boneName;
    effect->orientation = orientation;
    effect->position = position;
    add(effect);
}

void ParticleEffectList::add(ParticleEffectInfo* effect)
{
    // The counter advances even when creation fails, so no number is reused.
    effect->number = ++effectCounter;
    effects_.push_back(effect);
    try {
        // The effect is in the list before its system is made; the catch takes it out again.
        createParticleSystem(effect);
    } catch (...) {
        effects_.pop_back();
        // The system may already exist when a later step, such as attaching, is what threw, so it
        // is destroyed before the record is deleted.
        if (sceneManager_->hasParticleSystem(systemName(effect)))
            sceneManager_->destroyParticleSystem(systemName(effect));
        delete effect;
        throw;
    }
}

void ParticleEffectList::createParticleSystem(ParticleEffectInfo* effect)
{
    Ogre::ParticleSystem* system =
        sceneManager_->createParticleSystem(systemName(effect), effect->templateName);
    system->setRenderQueueGroup(RenderQueue);

    float lifetime = 0;
    // An emitter duration of 0 means it runs without end. If every emitter has 0, the lifetime
    // stays 0 and update never removes the effect.
    for (unsigned short i = 0; i < system->getNumEmitters(); ++i)
        lifetime = std::max(lifetime, system->getEmitter(i)->getDuration());
    effect->lifetime = lifetime;

    if (effect->attachedToBone) {
        // Needs the owner's entity attribute and a bone of that name on it.
        Ogre::Entity* entity = owner_->getAttribute<Ogre::Entity*>(AttrEntity);
        entity->attachObjectToBone(effect->boneName, system, effect->orientation,
                                   effect->position);
    } else {
        Ogre::SceneNode* node = owner_->getAttribute<Ogre::SceneNode*>(AttrSceneNode);
        // Particles are emitted where the node is when the next frame is
        // drawn, and stay there. A node that the scene node component has not
        // yet placed (an object made after its update in this frame) would
        // throw the first burst at the node's old place, the origin for a new
        // object; so the node is brought to the owner's place now.
        if (owner_->attributeExists(AttrPosition))
            node->setPosition(owner_->getAttribute<Ogre::Vector3>(AttrPosition));
        if (owner_->attributeExists(AttrOrientation))
            node->setOrientation(owner_->getAttribute<Ogre::Quaternion>(AttrOrientation));
        node->attachObject(system);
    }
}

void ParticleEffectList::destroyEffect(size_t index)
{
    ParticleEffectInfo* effect = effects_[index];
    const std::string name = systemName(effect);
    // A system already gone is skipped, so deleting the record still goes ahead.
    if (sceneManager_->hasParticleSystem(name))
        sceneManager_->destroyParticleSystem(name);
    delete effect;
    effects_.erase(effects_.begin() + index);
}

void ParticleEffectList::removeParticleEffect(std::string name)
{
    for (size_t i = 0; i < effects_.size(); ++i) {
        if (effects_[i]->name == name) {
            destroyEffect(i);
            return;
        }
    }
}

Ogre::ParticleSystem* ParticleEffectList::getParticleSystem(std::string name)
{
    for (const ParticleEffectInfo* effect : effects_) {
        if (effect->name == name) {
            const std::string system = systemName(effect);
            return sceneManager_->hasParticleSystem(system) ? sceneManager_->getParticleSystem(system)
                                                            : nullptr;
        }
    }
    return nullptr;
}

void ParticleEffectList::update(const Ogre::FrameEvent& evt)
{
    for (size_t i = 0; i < effects_.size(); ++i) {
        ParticleEffectInfo* effect = effects_[i];
        // Zero means no limit, as recorded by createParticleSystem.
        if (effect->lifetime == 0)
            continue;
        effect->lifetime -= evt.timeSinceLastFrame;
        // Exactly 0 would read as unlimited: that counts as run out too.
        if (effect->lifetime <= 0) {
            destroyEffect(i);
            // Returns after one removal because the erase shifts the list; effects after it skip
            // this frame's countdown.
            return;
        }
    }
}

} // namespace Wyrmhollow
