/*
 * Gives a game object a deferred point light and drives its visibility. The light sits either on a
 * new child node of the object's scene node or on a bone of the object's entity. The point light
 * comes from the deferred shading system's singleton and is returned to it both on a failed
 * construction and in the destructor. The setters check that the light exists and pass their
 * values through to it. update advances the blink timer each frame and sets visibility from the
 * switch and the cycle state together, so the visibility that setEnabled sets can change again at
 * the next update.
 */
#include "graphics/WHLight.h"

#include <stdexcept>
#include "graphics/NumberChecks.h"

#include "core/Exceptions.h"
#include "core/GameObject.h"
#include "graphics/DeferredShadingSystem.h"
#include "graphics/PointLight.h"

#include <OgreEntity.h>
#include <OgreFrameListener.h>
#include <OgreRoot.h>
#include <OgreSceneNode.h>

namespace Wyrmhollow {

namespace {
// Each light takes the current value as its id and then increments it, so ids start at 0 and are
// never reused.
int lightCounter = 0; // process-wide source of light ids

void requireArguments(const GameObject* owner, const Ogre::Quaternion& orientation,
                      const Ogre::Vector3& position)
{
    if (!owner)
        throw std::invalid_argument("WHLight: no owner object (nil)");
    requireFinite("WHLight", "position", position);
    requireFinite("WHLight", "orientation", orientation);
}
} // namespace

WHLight::WHLight(GameObject* owner, Ogre::Quaternion orientation, Ogre::Vector3 position)
    : sceneManager_(Ogre::Root::getSingleton().getSceneManager("SceneManager"))
    , id_(lightCounter++)
{
    requireArguments(owner, orientation, position);
    // Arguments are checked before the light is made, so a bad owner creates nothing. Inside the
    // try, a throw from the attribute lookup or from node creation hands the light back to the
    // system before the exception is rethrown.
    pointLight_ = DeferredShadingSystem::getSingleton().createLight(1, false);
    try {
        Ogre::SceneNode* parent = owner->getAttribute<Ogre::SceneNode*>(AttrSceneNode);
        sceneNode_ = parent->createChildSceneNode("LightNode" + std::to_string(lightCounter),
                                                  position, orientation);
        sceneNode_->attachObject(pointLight_);
    } catch (...) {
        DeferredShadingSystem::getSingleton().destroyLight(pointLight_);
        throw;
    }
}

WHLight::WHLight(GameObject* owner, std::string boneName, Ogre::Quaternion orientation,
                 Ogre::Vector3 position)
    : sceneManager_(Ogre::Root::getSingleton().getSceneManager("SceneManager"))
    , id_(lightCounter++)
{
    requireArguments(owner, orientation, position);
    pointLight_ = DeferredShadingSystem::getSingleton().createLight(4, false);
    try {
        Ogre::Entity* entity = owner->getAttribute<Ogre::Entity*>(AttrEntity);
        // This variant creates no scene node, so sceneNode_ stays null and the destructor destroys
        // no node.
        entity->attachObjectToBone(boneName, pointLight_, orientation, position);
    } catch (...) {
        DeferredShadingSystem::getSingleton().destroyLight(pointLight_);
        throw;
    }
}

WHLight::~WHLight()
{
    // At a restart the system, and with it the light, may be gone already.
    if (DeferredShadingSystem* system = DeferredShadingSystem::getSingletonPtr())
        system->destroyLight(pointLight_);
    pointLight_ = nullptr;
    // The node is destroyed only if the root and the "SceneManager" still exist, the manager is
    // the one from construction, and it still knows the node by name.
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    if (sceneNode_ && root && root->hasSceneManager("SceneManager")) {
        Ogre::SceneManager* scene = root->getSceneManager("SceneManager");
        if (scene == sceneManager_ && scene->hasSceneNode(sceneNode_->getName()))
            scene->destroySceneNode(sceneNode_);
    }
    sceneNode_ = nullptr;
}

void WHLight::requirePointLight() const
{
    if (!pointLight_)
        throwOgreException(Ogre::Exception::ERR_INVALIDPARAMS, "Deferred light not created",
                           "WHLight");
}

void WHLight::setDurations(float onDuration, float offDuration, bool repeat)
{
    onDuration_ = onDuration;
    offDuration_ = offDuration;
    repeat_ = repeat;
    timer_ = 0;
}

void WHLight::restart()
{
    // The point light's visibility is not touched here; the next update applies enabled_ and lit_.
    enabled_ = true;
    lit_ = true;
    timer_ = 0;
}

void WHLight::setEnabled(bool enabled)
{
    requirePointLight();
    enabled_ = enabled;
    // This takes effect at once, but the next update recomputes visibility as enabled_ and lit_.
    pointLight_->setVisible(enabled);
}

void WHLight::setRadius(float radius)
{
    requireSize("WHLight::setRadius", "radius", radius);
    requirePointLight();
    // Changing the radius always rebuilds the light as a sphere, never as a quad.
    pointLight_->setGeometry(radius, false);
}

void WHLight::setAttenuation(float constant, float linear, float quadratic)
{
    requirePointLight();
    pointLight_->setAttenuation(constant, linear, quadratic);
}

void WHLight::setDiffuseColour(Ogre::ColourValue colour)
{
    requirePointLight();
    pointLight_->setDiffuseColour(colour);
}

void WHLight::setSpecularColour(Ogre::ColourValue colour)
{
    requirePointLight();
    pointLight_->setSpecularColour(colour);
}

void WHLight::update(const Ogre::FrameEvent& evt)
{
    // An onDuration of 0 means no cycle, and lit_ is left as it is. Example with on 2, off 1 and
    // repeat: at a timer of 1.5 the light is lit, at 2.5 unlit, and at 3.2 the timer returns to 0
    // and the light is lit again, dropping the extra 0.2. Without repeat the light stays unlit
    // from 3 on.
    if (onDuration_ != 0 && enabled_) {
        timer_ += evt.timeSinceLastFrame;
        if (timer_ <= onDuration_) {
            // lit as the cycle began
        } else if (timer_ < onDuration_ + offDuration_) {
            lit_ = false;
        } else if (repeat_) {
            timer_ = 0;
            lit_ = true;
        } else {
            lit_ = false;
        }
    }
    pointLight_->setVisible(enabled_ && lit_);
}

} // namespace Wyrmhollow
