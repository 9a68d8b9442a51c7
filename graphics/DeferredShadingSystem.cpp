/*
 * Drives deferred shading on one viewport. setCamera puts the four deferred compositors at the
 * front of the viewport's chain and selects SHOW_LIT. setMode leaves exactly one of them enabled.
 * While the lit compositor is active, the system listens to its G-buffer target. Before each
 * update it binds that instance's two G-buffer textures to the ambient, directional, spot and
 * point-light materials. lights_ holds every point light, dirtyLights_ holds those still to bind,
 * and boundLightMaterials_ holds the materials already bound. Removing the instances or losing the
 * viewport clears the bound set, so binding starts over with the new texture names.
 */
#include "graphics/DeferredShadingSystem.h"
#include "graphics/NumberChecks.h"

#include "graphics/AmbientLight.h"
#include "graphics/GBufferSchemeHandler.h"
#include "graphics/LightMaterialGenerator.h"
#include "graphics/PointLight.h"

#include <OgreCamera.h>
#include <OgreCompositor.h>
#include <OgreCompositorChain.h>
#include <OgreCompositorInstance.h>
#include <OgreCompositorManager.h>
#include <OgreLogManager.h>
#include <OgrePass.h>
#include <OgreRenderTarget.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreTechnique.h>

namespace Wyrmhollow {

namespace {
// The multiple-render-target texture of the lit compositor; its surfaces 0 and 1 are the ones
// bound to the light materials.
const char* const GBufferTextureName = "mrt_output";
} // namespace

const char* const DeferredShadingSystem::CompositorNames[SHOW_COUNT] = {
    "DeferredShading/ShowLit", "DeferredShading/ShowColour", "DeferredShading/ShowNormals",
    "DeferredShading/ShowDepthSpecular"};

DeferredShadingSystem::DeferredShadingSystem()
{
    Ogre::Root& root = Ogre::Root::getSingleton();
    sceneManager_ = root.getSceneManager("SceneManager");
    // The render system name picks the shader language: the OpenGL system gets "glsl", and any
    // other, or none yet, gets "hlsl".
    const bool gl = root.getRenderSystem() &&
                    root.getRenderSystem()->getName() == "OpenGL Rendering Subsystem";
    lightMaterialGenerator_ = new LightMaterialGenerator(gl ? "glsl" : "hlsl");
    schemeHandler_ = std::make_unique<GBufferSchemeHandler>();
    // Registered only for the G-buffer scheme, and removed in the destructor with the same scheme
    // name.
    Ogre::MaterialManager::getSingleton().addListener(schemeHandler_.get(),
                                                      GBufferSchemeHandler::SchemeName);
    // The ambient light is hung on the root scene node at once, so the scene manager must already
    // exist here.
    createAmbientLight();
}

DeferredShadingSystem::~DeferredShadingSystem()
{
    for (PointLight* light : lights_)
        delete light;
    lights_.clear();
    dirtyLights_.clear();
    delete ambientLight_;
    // Stops listening to the G-buffer target, takes the compositors off the chain and drops the
    // viewport listener.
    removeCompositors();
    Ogre::MaterialManager::getSingleton().removeListener(schemeHandler_.get(),
                                                         GBufferSchemeHandler::SchemeName);
    delete lightMaterialGenerator_;
}

void DeferredShadingSystem::createAmbientLight()
{
    ambientLight_ = new AmbientLight();
    sceneManager_->getRootSceneNode()->attachObject(ambientLight_);
}

void DeferredShadingSystem::setCamera(Ogre::Camera* camera)
{
    if (!camera)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, "No camera given",
                    "DeferredShadingSystem");
    Ogre::Viewport* viewport = camera->getViewport();
    if (!viewport)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "Camera " + camera->getName() + " has no viewport", "DeferredShadingSystem");
    // For the same viewport the listener stays registered, so it is never added twice. A new
    // viewport first releases the old one completely.
    if (viewport != viewport_) {
        removeCompositors();
        viewport_ = viewport;
        viewport_->addListener(this);
    }
    camera_ = camera;
    createCompositors();
    // Applies the lit mode even when mode_ already reads SHOW_LIT, as long as the fresh lit
    // instance is not yet enabled.
    setMode(SHOW_LIT);
}

void DeferredShadingSystem::removeInstances()
{
    // Must run while the lit instance still exists and is enabled, since the listened target
    // belongs to it.
    stopListening();
    if (viewport_) {
        Ogre::CompositorChain* chain =
            Ogre::CompositorManager::getSingleton().getCompositorChain(viewport_);
        for (Ogre::CompositorInstance*& instance : instances_) {
            if (instance)
                chain->removeCompositor(
                    chain->getCompositorPosition(instance->getCompositor()->getName()));
            instance = nullptr;
        }
    }
    // New instances bring new texture instance names, so every material must be bound again.
    boundLightMaterials_.clear();
}

void DeferredShadingSystem::removeCompositors()
{
    removeInstances();
    if (viewport_) {
        viewport_->removeListener(this);
        viewport_ = nullptr;
    }
}

void DeferredShadingSystem::createCompositors()
{
    Ogre::CompositorManager& manager = Ogre::CompositorManager::getSingleton();
    removeInstances();
    // In front of whatever the chain holds, so that post effects added
    // earlier still work on the lit image.
    static const int order[] = {SHOW_LIT, SHOW_NORMALS, SHOW_DEPTH_SPECULAR, SHOW_COLOUR};
    // Positions 0 to 3 are given in the order listed. An effect that sat at position 0 ends up at
    // position 4.
    int position = 0;
    for (int mode : order) {
        instances_[mode] = manager.addCompositor(viewport_, CompositorNames[mode], position++);
        // addCompositor returns null when the compositor is not defined; that is turned into an
        // exception.
        if (!instances_[mode])
            OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                        std::string("Cannot add compositor ") + CompositorNames[mode],
                        "DeferredShadingSystem");
    }
}

bool DeferredShadingSystem::isListening() const
{
    // The system listens exactly when the lit mode is selected and its instance is enabled. Both
    // stopListening and preRenderTargetUpdate rely on this test.
    return mode_ == SHOW_LIT && instances_[SHOW_LIT] && instances_[SHOW_LIT]->getEnabled();
}

void DeferredShadingSystem::stopListening()
{
    if (!isListening())
        return;
    // The target is only reachable while the lit instance is enabled, which is why setMode stops
    // listening before it disables anything.
    Ogre::RenderTarget* target = instances_[SHOW_LIT]->getRenderTarget(GBufferTextureName);
    Ogre::LogManager::getSingleton().logMessage("Removing Listener from:");
    Ogre::LogManager::getSingleton().logMessage(target->getName());
    target->removeListener(this);
}

void DeferredShadingSystem::startListening()
{
    Ogre::RenderTarget* target = instances_[SHOW_LIT]->getRenderTarget(GBufferTextureName);
    Ogre::LogManager::getSingleton().logMessage("Adding Listener to:");
    Ogre::LogManager::getSingleton().logMessage(target->getName());
    target->addListener(this);
}

void DeferredShadingSystem::setMode(int mode)
{
    // An out-of-range mode is ignored.
    if (mode < 0 || mode >= SHOW_COUNT)
        return;
    if (!instances_[mode]) {
        // No camera yet: the mode takes effect when one is set.
        mode_ = mode;
        return;
    }
    // Selecting the mode that is already enabled changes nothing.
    if (mode == mode_ && instances_[mode]->getEnabled())
        return;

    stopListening();
    for (int i = 0; i < SHOW_COUNT; ++i) {
        if (i != mode)
            instances_[i]->setEnabled(false);
    }
    instances_[mode]->setEnabled(true);
    mode_ = mode;

    // On switching to lit, every light is marked dirty and the bound set is cleared. The ambient,
    // directional and spot materials are bound at once, while the point-light materials wait for
    // the next pre-render update.
    if (isListening()) {
        startListening();
        lightTexturesDirty_ = true;
        dirtyLights_ = lights_;
        boundLightMaterials_.clear();
        setupMaterials();
    }
}

void DeferredShadingSystem::setTextureNames(Ogre::Material* material, const std::string& name0,
                                            const std::string& name1)
{
    // Each technique's first pass must have at least two texture units, for the two G-buffer
    // surfaces.
    for (Ogre::Technique* technique : material->getTechniques()) {
        Ogre::Pass* pass = technique->getPass(0);
        pass->getTextureUnitState(0)->setTextureName(name0, Ogre::TEX_TYPE_2D);
        pass->getTextureUnitState(1)->setTextureName(name1, Ogre::TEX_TYPE_2D);
    }
}

void DeferredShadingSystem::bindMaterial(Ogre::Material* material)
{
    Ogre::CompositorInstance* instance = instances_[SHOW_LIT];
    // Surfaces 0 and 1 of the lit instance's G-buffer go to texture units 0 and 1.
    setTextureNames(material, instance->getTextureInstanceName(GBufferTextureName, 0),
                    instance->getTextureInstanceName(GBufferTextureName, 1));
}

void DeferredShadingSystem::setupMaterials()
{
    bindMaterial(ambientLight_->getMaterial().get());
    // A missing material throws, so the lit mode cannot run with an unbound shared material.
    for (const char* name : {"DeferredShading/DirectionalLight", "DeferredShading/SpotLight"}) {
        Ogre::MaterialPtr material =
            Ogre::MaterialManager::getSingleton().getByName(name, Ogre::RGN_AUTODETECT);
        if (!material)
            OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                        std::string("Cannot find material ") + name, "DeferredShadingSystem");
        bindMaterial(material.get());
    }
}

void DeferredShadingSystem::bindLightMaterial(PointLight* light)
{
    Ogre::Material* material = light->getMaterial().get();
    // insert reports true only the first time, so each material is bound once per set of G-buffer
    // textures.
    if (boundLightMaterials_.insert(material).second)
        bindMaterial(material);
}

void DeferredShadingSystem::setupLightMaterials()
{
    for (PointLight* light : dirtyLights_)
        bindLightMaterial(light);
    dirtyLights_.clear();
    lightTexturesDirty_ = false;
}

void DeferredShadingSystem::preRenderTargetUpdate(const Ogre::RenderTargetEvent&)
{
    // Outside the lit mode nothing is bound.
    if (!isListening())
        return;
    if (lightTexturesDirty_)
        setupLightMaterials();
    // A light whose colour, attenuation or geometry changed since it was
    // bound may now use a material of another permutation.
    for (PointLight* light : lights_)
        bindLightMaterial(light);
}

void DeferredShadingSystem::viewportDestroyed(Ogre::Viewport* viewport)
{
    // Events from other viewports are ignored.
    if (viewport != viewport_)
        return;
    // The chain and its instances go with the viewport.
    for (Ogre::CompositorInstance*& instance : instances_)
        instance = nullptr;
    viewport_ = nullptr;
    camera_ = nullptr;
    boundLightMaterials_.clear();
}

PointLight* DeferredShadingSystem::createLight(float radius, bool fullScreenQuad)
{
    requireSize("DeferredShadingSystem::createLight", "radius", radius);
    PointLight* light = new PointLight(lightMaterialGenerator_, radius, fullScreenQuad);
    lights_.insert(light);
    // In other modes the light is left unmarked; switching to lit marks every light anyway.
    if (mode_ == SHOW_LIT) {
        dirtyLights_.insert(light);
        lightTexturesDirty_ = true;
    }
    return light;
}


void DeferredShadingSystem::destroyLight(PointLight* light)
{
    // erase returns 0 for a light the system does not hold, and nothing else happens to it.
    if (!lights_.erase(light))
        return;
    dirtyLights_.erase(light);
    // Off its scene node, or off the bone it hangs on.
    light->detachFromParent();
    delete light;
}

} // namespace Wyrmhollow
