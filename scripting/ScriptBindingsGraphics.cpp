// The graphics helpers and Ogre's effect and light types for scripts.
#include "core/Exceptions.h"
#include "core/GameObject.h"
#include "graphics/DecalManager.h"
#include "graphics/LightList.h"
#include "graphics/ParticleEffectList.h"
#include "graphics/PostProcessEffectManager.h"
#include "graphics/WHLight.h"
#include "gui/GUIManager.h"
#include "gui/LogDisplayManager.h"
#include "scripting/ScriptInterface.h"

#include <OgreLight.h>
#include <OgreParticleAffector.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreRoot.h>

#include <luabind/luabind.hpp>

#include <stdexcept>
#include <string>

namespace Wyrmhollow {

namespace {

// Ogre asserts on an index past the end; a script gets a Lua error instead.
Ogre::ParticleEmitter* emitterAt(Ogre::ParticleSystem& system, unsigned short index)
{
    // The check runs before Ogre's getEmitter. With emitters 0 and 1, index 1 passes and index 2
    // throws std::out_of_range, whose message names both the index and the system.
    if (index >= system.getNumEmitters())
        throw std::out_of_range("getEmitter: no emitter " + std::to_string(index) + " in particle system '" +
                                system.getName() + "'");
    return system.getEmitter(index);
}

// Same guard as emitterAt, counted against getNumAffectors before Ogre's getAffector.
Ogre::ParticleAffector* affectorAt(Ogre::ParticleSystem& system, unsigned short index)
{
    if (index >= system.getNumAffectors())
        throw std::out_of_range("getAffector: no affector " + std::to_string(index) + " in particle system '" +
                                system.getName() + "'");
    return system.getAffector(index);
}

// Free functions whose first parameter is a reference to a class are bound below as methods of
// that class. luabind passes the object the script calls on, so ps:setVisible(false) arrives here
// as system.
void setSystemVisible(Ogre::ParticleSystem& system, bool visible)
{
    system.setVisible(visible);
}

// Ogre parses the value string for the named parameter. It returns false when the affector has no
// parameter of that name, so a script can test the result.
bool setAffectorParameter(Ogre::ParticleAffector& affector, const std::string& name, const std::string& value)
{
    return affector.setParameter(name, value);
}

std::string affectorParameter(const Ogre::ParticleAffector& affector, const std::string& name)
{
    return affector.getParameter(name);
}

// This function and addEffectOnBone are both registered as addParticleEffect. luabind chooses
// between them by the arguments: two strings for this one, or three strings plus a Quaternion and
// a Vector3 for the bone form.
void addEffect(ParticleEffectList& list, std::string name, std::string templateName)
{
    list.addParticleEffect(name, templateName);
}

void addEffectOnBone(ParticleEffectList& list, std::string name, std::string templateName, std::string bone,
                     Ogre::Quaternion orientation, Ogre::Vector3 position)
{
    list.addParticleEffect(name, templateName, bone, orientation, position);
}

// Ogre::Light::setDiffuseColour is overloaded, so this wrapper fixes the three-number form, e.g.
// light:setDiffuseColour(1, 0.5, 0).
void setLightDiffuse(Ogre::Light& light, float r, float g, float b)
{
    light.setDiffuseColour(r, g, b);
}

void setLightSpecular(Ogre::Light& light, float r, float g, float b)
{
    light.setSpecularColour(r, g, b);
}

// Only numbers from LT_POINT to LT_SPOTLIGHT inclusive reach the cast below. Anything else, such
// as a negative number, throws std::invalid_argument.
void setLightType(Ogre::Light& light, int type)
{
    if (type < Ogre::Light::LT_POINT || type > Ogre::Light::LT_SPOTLIGHT)
        throw std::invalid_argument("setType: no light type " + std::to_string(type));
    light.setType(static_cast<Ogre::Light::LightTypes>(type));
}

// Scripts pass a Radian object, e.g. light:setSpotlightInnerAngle(Radian(0.3)), not a plain
// number.
void setSpotInner(Ogre::Light& light, const Ogre::Radian& angle)
{
    light.setSpotlightInnerAngle(angle);
}

void setSpotOuter(Ogre::Light& light, const Ogre::Radian& angle)
{
    light.setSpotlightOuterAngle(angle);
}

} // namespace

// The class_ registrations are joined with luabind's comma operator into one scope, which
// registers them all when it is added to a module.
luabind::scope bindParticleTypes()
{
    using namespace luabind;
    // ParticleEffectList is the only class in this scope with a constructor, taking a GameObject
    // pointer. The three Ogre types get none, so scripts only receive existing objects of them.
    return class_<ParticleEffectList>("ParticleEffectList")
               .def(constructor<GameObject*>())
               .def("addParticleEffect", &addEffect)
               .def("addParticleEffect", &addEffectOnBone)
               .def("removeParticleEffect", &ParticleEffectList::removeParticleEffect)
               .def("getParticleSystem", &ParticleEffectList::getParticleSystem),
           class_<Ogre::ParticleSystem>("ParticleSystem")
               .def("getEmitter", &emitterAt)
               .def("getAffector", &affectorAt)
               .def("setVisible", &setSystemVisible),
           class_<Ogre::ParticleEmitter>("ParticleEmitter")
               .def("setEmissionRate", &Ogre::ParticleEmitter::setEmissionRate)
               .def("setEnabled", &Ogre::ParticleEmitter::setEnabled),
           class_<Ogre::ParticleAffector>("ParticleAffector")
               .def("setParameter", &setAffectorParameter)
               .def("getParameter", &affectorParameter);
}

// Neither manager has a bound constructor. Scripts reach them only through the instance fields
// that fillDecalInstanceField and fillPostProcessAndLogInstanceFields store on their class tables.
luabind::scope bindGraphicsManagers()
{
    using namespace luabind;
    return class_<DecalManager>("DecalManager").def("createDecal", &DecalManager::createDecal),
           class_<PostProcessEffectManager>("PostProcessEffectManager")
               .def("enableEffect", &PostProcessEffectManager::enableEffect)
               .def("disableEffect", &PostProcessEffectManager::disableEffect);
}

// WHLight's two constructors differ by the string after the GameObject pointer, so luabind picks
// between them by argument count: three or four.
luabind::scope bindLights()
{
    using namespace luabind;
    return class_<LightList>("LightList")
               .def(constructor<GameObject*>())
               .def("addLightToSceneNode", &LightList::addLightToSceneNode)
               .def("addLightToBone", &LightList::addLightToBone)
               .def("removeLight", &LightList::removeLight)
               .def("getLight", &LightList::getLight),
           class_<WHLight>("WHLight")
               .def(constructor<GameObject*, Ogre::Quaternion, Ogre::Vector3>())
               .def(constructor<GameObject*, std::string, Ogre::Quaternion, Ogre::Vector3>())
               .def("getLight", &WHLight::getLight)
               .def("setDurations", &WHLight::setDurations)
               .def("setEnabled", &WHLight::setEnabled)
               .def("isEnabled", &WHLight::isEnabled)
               .def("restart", &WHLight::restart)
               .def("getID", &WHLight::getID)
               .def("setRadius", &WHLight::setRadius)
               .def("setDiffuseColour", &WHLight::setDiffuseColour)
               .def("setSpecularColour", &WHLight::setSpecularColour)
               .def("setAttenuation", &WHLight::setAttenuation),
           class_<Ogre::Light>("Light")
               .def(constructor<>())
               .def("setType", &setLightType)
               .def("setDiffuseColour", &setLightDiffuse)
               .def("getDiffuseColour", &Ogre::Light::getDiffuseColour)
               .def("setSpecularColour", &setLightSpecular)
               .def("getSpecularColour", &Ogre::Light::getSpecularColour)
               .def("setAttenuation", &Ogre::Light::setAttenuation)
               .def("setSpotlightInnerAngle", &setSpotInner)
               .def("setSpotlightOuterAngle", &setSpotOuter);
}

// No constructor here either. The instance field comes from fillPostProcessAndLogInstanceFields,
// and only when a GUI exists.
luabind::scope bindLogDisplay()
{
    using namespace luabind;
    return class_<LogDisplayManager>("LogDisplayManager")
        .def("addLine", &LogDisplayManager::addLine)
        .def("clearLines", &LogDisplayManager::clearLines)
        .def("freeze", &LogDisplayManager::freeze)
        .def("unfreeze", &LogDisplayManager::unfreeze);
}

// The decal manager binds itself to the scene "SceneManager"; before that
// scene exists the field stays nil.
void fillDecalInstanceField(lua_State* state)
{
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    // The null test comes first, so hasSceneManager is never called before an Ogre::Root exists.
    // In both failing cases the function returns with DecalManager.instance unset.
    if (!root || !root->hasSceneManager("SceneManager"))
        return;
    luabind::object globals = luabind::globals(state);
    // Scripts read this as DecalManager.instance. A pointer is stored, so every script shares the
    // one manager rather than getting a copy.
    globals["DecalManager"]["instance"] = &DecalManager::getSingleton();
}

void fillPostProcessAndLogInstanceFields(lua_State* state)
{
    luabind::object globals = luabind::globals(state);
    // This field is set without a guard, unlike the other two instance fields, so
    // PostProcessEffectManager's singleton has to exist when this runs.
    globals["PostProcessEffectManager"]["instance"] = &PostProcessEffectManager::getSingleton();
    // The on-screen log lives on the GUI's canvases; without a GUI (programs
    // that run scripts without a screen) the field stays nil.
    if (GUIManager::getSingletonPtr())
        globals["LogDisplayManager"]["instance"] = LogDisplayManager::getSingleton();
}

} // namespace Wyrmhollow
