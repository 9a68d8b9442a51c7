#pragma once
#include "core/Singleton.h"
#include <OgreCamera.h>
#include <OgreViewport.h>

#include <set>
#include <string>

namespace Ogre {
class CompositorChain;
class CompositorInstance;
class CompositorManager;
} // namespace Ogre

namespace Wyrmhollow {

// Switches full-screen compositor effects on and off by name on the viewport
// of the game camera. An effect is added to the end of the viewport's chain
// the first time it is enabled there and only toggled afterwards. When the
// viewport (and with it the chain and its effects) or the camera goes away,
// the manager forgets them; a later camera starts a new chain.
class PostProcessEffectManager : public Singleton<PostProcessEffectManager>, public Ogre::Camera::Listener, public Ogre::Viewport::Listener
{
    friend class Singleton<PostProcessEffectManager>;

public:

    void setCamera(Ogre::Camera* camera);
    Ogre::Camera* getCamera() const { return camera_; }
    void enableEffect(std::string name);
    void disableEffect(std::string name);
    // Switches off every effect that is on (none is an error).
    void disableAllEffects();

    // The instance of an effect in the current chain, or null.
    Ogre::CompositorInstance* getEffect(const std::string& name) const;

    void cameraDestroyed(Ogre::Camera* camera) override;
    void viewportDestroyed(Ogre::Viewport* viewport) override;

private:
    PostProcessEffectManager();
    ~PostProcessEffectManager() override;

    void forgetCamera();
    void forgetViewport();


    Ogre::CompositorManager* compositorManager_;
    Ogre::CompositorChain* chain_ = nullptr;
    Ogre::Viewport* viewport_ = nullptr;
    Ogre::Camera* camera_ = nullptr;
    // Every effect ever enabled; their instances are looked up in the chain.
    std::set<std::string> effects_;
};

} // namespace Wyrmhollow
