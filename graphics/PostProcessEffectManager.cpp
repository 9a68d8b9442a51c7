/*
 * Tracks one camera, its viewport and that viewport's compositor chain, and listens to both the
 * camera and the viewport so that their destruction clears the stored pointers. setCamera must
 * come before enableEffect. enableEffect adds a compositor to the chain by name the first time it
 * is used and afterwards only enables it. The disable calls only switch instances that are still
 * found in the current chain. The names of enabled effects are kept across camera changes.
 */
#include "graphics/PostProcessEffectManager.h"

#include "core/Exceptions.h"

#include <OgreCompositorChain.h>
#include <OgreCompositorInstance.h>
#include <OgreCompositorManager.h>
#include <OgreLogManager.h>

namespace Wyrmhollow {

PostProcessEffectManager::PostProcessEffectManager()
    : compositorManager_(Ogre::CompositorManager::getSingletonPtr())
{
}

PostProcessEffectManager::~PostProcessEffectManager()
{
    // Unregistering from both objects means neither can call back into the singleton after it is
    // gone.
    forgetCamera();
    forgetViewport();
}

void PostProcessEffectManager::forgetCamera()
{
    if (camera_)
        camera_->removeListener(this);
    camera_ = nullptr;
}

void PostProcessEffectManager::forgetViewport()
{
    if (viewport_)
        viewport_->removeListener(this);
    viewport_ = nullptr;
    // The chain belongs to the viewport, so it is dropped together with it.
    chain_ = nullptr;
}

void PostProcessEffectManager::setCamera(Ogre::Camera* camera)
{
    forgetCamera();
    camera_ = camera;
    if (!camera_)
        return;
    camera_->addListener(this);
    Ogre::Viewport* viewport = camera_->getViewport();
    // Setting a camera on the same viewport keeps the existing listener and chain. Only a
    // different viewport, or none, replaces them.
    if (viewport != viewport_) {
        forgetViewport();
        viewport_ = viewport;
        if (viewport_) {
            viewport_->addListener(this);
            chain_ = compositorManager_->getCompositorChain(viewport_);
        }
    }
}

Ogre::CompositorInstance* PostProcessEffectManager::getEffect(const std::string& name) const
{
    return chain_ ? chain_->getCompositor(name) : nullptr;
}

void PostProcessEffectManager::enableEffect(std::string name)
{
    if (!camera_ || !viewport_)
        throwOgreException(Ogre::Exception::ERR_INVALID_STATE, "Camera not set!",
                           "PostProcessEffectManager");
    Ogre::CompositorInstance* instance = getEffect(name);
    if (!instance) {
        // A name not yet in the chain is added through the compositor manager. A failure is only
        // logged, and the name is then not recorded.
        instance = compositorManager_->addCompositor(viewport_, name);
        if (!instance) {
            Ogre::LogManager::getSingleton().logMessage(
                "ERROR: Post effect '" + name + "' could not be added to the compositor chain");
            return;
        }
    }
    // The name is recorded only after its instance exists; the set ignores names already recorded.
    effects_.insert(name);
    instance->setEnabled(true);
}

void PostProcessEffectManager::disableEffect(std::string name)
{
    // Only names enabled earlier are accepted. If such a name has no instance in the current
    // chain, for example after a switch to another viewport, nothing happens.
    if (effects_.count(name) == 0)
        throwOgreException(Ogre::Exception::ERR_ITEM_NOT_FOUND, "Effect not found!",
                           "PostProcessEffectManager");
    if (Ogre::CompositorInstance* instance = getEffect(name))
        instance->setEnabled(false);
}

void PostProcessEffectManager::disableAllEffects()
{
    for (const std::string& name : effects_)
        if (Ogre::CompositorInstance* instance = getEffect(name))
            instance->setEnabled(false);
}

void PostProcessEffectManager::cameraDestroyed(Ogre::Camera* camera)
{
    // The camera is going away, so only its pointer is cleared; the viewport and chain stay.
    if (camera == camera_)
        camera_ = nullptr;
}

void PostProcessEffectManager::viewportDestroyed(Ogre::Viewport* viewport)
{
    if (viewport == viewport_) {
        viewport_ = nullptr;
        chain_ = nullptr;
    }
}

} // namespace Wyrmhollow
