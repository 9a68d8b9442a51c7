#pragma once
#include "core/Singleton.h"
#include <OgreRenderTargetListener.h>
#include <OgreViewport.h>

#include <memory>
#include <set>
#include <string>

namespace Ogre {
class Camera;
class CompositorInstance;
class Material;
class SceneManager;
} // namespace Ogre

namespace Wyrmhollow {

class AmbientLight;
class GBufferSchemeHandler;
class LightMaterialGenerator;
class PointLight;

// Controls the deferred shading of the main camera's viewport: installs the
// four deferred-shading compositors, selects the active one, owns the ambient
// light and every point light, and binds the G-buffer textures of the active
// compositor to every light material. getSingleton's first call needs the
// scene manager "SceneManager" and creates the light-material generator and
// the G-buffer scheme handler (registered with Ogre's material manager).
class DeferredShadingSystem : public Singleton<DeferredShadingSystem>,
                              public Ogre::RenderTargetListener,
                              public Ogre::Viewport::Listener
{
    friend class Singleton<DeferredShadingSystem>;

public:
    enum DeferredShadingMode {
        SHOW_LIT = 0,
        SHOW_COLOUR = 1,
        SHOW_NORMALS = 2,
        SHOW_DEPTH_SPECULAR = 3,
        SHOW_COUNT = 4
    };
    static const char* const CompositorNames[SHOW_COUNT];


    ~DeferredShadingSystem() override;

    void setCamera(Ogre::Camera* camera);
    void setMode(int mode);
    int getMode() const { return mode_; }
    // A new point light owned by the system (deleted with it at the latest).
    PointLight* createLight(float radius, bool fullScreenQuad);
    // Takes the light out of the scene and the system and deletes it; a
    // light the system does not hold is left alone.
    void destroyLight(PointLight* light);
    size_t getLightCount() const { return lights_.size(); }

    Ogre::CompositorInstance* getCompositorInstance(int mode) const { return instances_[mode]; }
    AmbientLight* getAmbientLight() const { return ambientLight_; }
    LightMaterialGenerator* getLightMaterialGenerator() const { return lightMaterialGenerator_; }

    void preRenderTargetUpdate(const Ogre::RenderTargetEvent& event) override;
    void viewportDestroyed(Ogre::Viewport* viewport) override;

private:
    DeferredShadingSystem();

    void createAmbientLight();
    void createCompositors();
    // Takes the deferred compositors out of the viewport's chain.
    void removeInstances();
    // Also lets go of the viewport.
    void removeCompositors();
    void startListening();
    void stopListening();
    bool isListening() const;
    void setupMaterials();
    void setupLightMaterials();
    void bindMaterial(Ogre::Material* material);
    // Binds the light's current material unless it is bound already.
    void bindLightMaterial(PointLight* light);
    void setTextureNames(Ogre::Material* material, const std::string& name0,
                         const std::string& name1);


    Ogre::Viewport* viewport_ = nullptr;
    Ogre::SceneManager* sceneManager_ = nullptr;
    Ogre::Camera* camera_ = nullptr;
    Ogre::CompositorInstance* instances_[SHOW_COUNT] = {};
    int mode_ = SHOW_COUNT;
    std::set<PointLight*> lights_;
    bool lightTexturesDirty_ = true;
    std::set<PointLight*> dirtyLights_;
    // Light materials bound to the current G-buffer textures. A light that
    // changes its permutation may be drawn with a material not bound yet.
    std::set<Ogre::Material*> boundLightMaterials_;
    LightMaterialGenerator* lightMaterialGenerator_ = nullptr;
    AmbientLight* ambientLight_ = nullptr;
    std::unique_ptr<GBufferSchemeHandler> schemeHandler_;
};

} // namespace Wyrmhollow
