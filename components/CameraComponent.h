#pragma once
#include "core/GameComponent.h"

namespace Ogre {
class Camera;
class RenderWindow;
class SceneManager;
} // namespace Ogre

namespace Wyrmhollow {

// The "Camera" component: gives an object a camera "<name>_Camera" at the
// end of a chain of four nodes (offset, yaw, pitch, roll) under its entity's
// node (or its scene node when it has no entity yet). The nodes follow the
// object's camera attributes only when those are set with notification.
// Knows the active camera, the one shown in the window's first viewport.
class CameraComponent : public GameComponent
{
public:
    CameraComponent();
    ~CameraComponent() override;

    void onObjectRegister(GameObject* object) override;
    void onObjectUnregister(GameObject* object) override;
    void update(const Ogre::FrameEvent& evt) override;

    // Shows the camera in the first viewport of the game window (a black
    // full-window viewport is added when there is none), makes it the
    // active camera and hands it to the deferred shading. A null camera or a
    // missing window is refused with Ogre's exception (number 0).
    void setActiveCamera(Ogre::Camera* camera);
    // Null while none is set and after its object left the component.
    Ogre::Camera* getActiveCamera() const { return activeCamera_; }

private:
    void forgetActiveCamera();
    static Ogre::RenderWindow* gameWindow();

    // The scene manager "SceneManager", looked up when first needed.
    Ogre::SceneManager* sceneManager();
    Ogre::SceneManager* sceneManager_ = nullptr;
    Ogre::Camera* activeCamera_ = nullptr;
};

} // namespace Wyrmhollow
