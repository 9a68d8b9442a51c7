#include "graphics/DecalManager.h"
#include "gui/LogDisplayManager.h"
#include "tests/scripting/ScriptTestHost.h"

#include <OgreColourValue.h>
#include <OgreLight.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreSceneManager.h>
#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

#include <string>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::ScriptTestHost;

// An index past the particle system's emitters or affectors is a Lua error
// naming the call; the program goes on.
TEST(GraphicsBindings, ParticleSystemIndexPastTheEndIsALuaError)
{
    ScriptTestHost host;
    // What the render system's start-up would give particles.
    Ogre::ParticleSystemManager::getSingleton()._initialise();
    Ogre::ParticleSystem* system =
        Ogre::ParticleSystemManager::getSingleton().createTemplate("Test/Sparks", "General");
    system->addEmitter("Point");
    luabind::globals(host.state())["sparks"] = system;
    EXPECT_EQ(host.run("sparks:getEmitter(0):setEmissionRate(7)"), "");
    EXPECT_FLOAT_EQ(system->getEmitter(0)->getEmissionRate(), 7.0f);
    struct Case { const char* code; const char* name; };
    for (const Case& c : {Case{"sparks:getEmitter(1)", "getEmitter"}, Case{"sparks:getEmitter(99)", "getEmitter"},
                          Case{"sparks:getAffector(0)", "getAffector"}}) {
        const std::string error = host.run(c.code);
        EXPECT_NE(error.find(c.name), std::string::npos) << c.code << ": " << error;
    }
    EXPECT_EQ(host.run("sparks:setVisible(false)"), "");
    EXPECT_FALSE(system->getVisible());
    Ogre::ParticleSystemManager::getSingleton().removeTemplate("Test/Sparks");
}

// A light made by a script takes the type numbers of enum, the three
// components of its colours, and refuses a number that is no light type.
TEST(GraphicsBindings, ScriptLightTakesTypesAndColours)
{
    ScriptTestHost host;
    ASSERT_EQ(host.run("lamp = Light()\n"
                       "lamp:setType(enum['Light::LT_SPOTLIGHT'])\n"
                       "lamp:setDiffuseColour(0.5, 0.25, 1)\n"
                       "lamp:setSpecularColour(1, 0, 0)\n"
                       "lamp:setSpotlightOuterAngle(Radian(1))"),
              "");
    Ogre::Light* lamp = luabind::object_cast<Ogre::Light*>(luabind::globals(host.state())["lamp"]);
    EXPECT_EQ(lamp->getType(), Ogre::Light::LT_SPOTLIGHT);
    EXPECT_EQ(lamp->getDiffuseColour(), Ogre::ColourValue(0.5f, 0.25f, 1.0f));
    EXPECT_EQ(lamp->getSpecularColour(), Ogre::ColourValue(1.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(lamp->getSpotlightOuterAngle().valueRadians(), 1.0f);
    EXPECT_NE(host.run("lamp:setType(7)").find("setType"), std::string::npos);
    EXPECT_EQ(lamp->getType(), Ogre::Light::LT_SPOTLIGHT);
    EXPECT_NE(host.run("lamp:setSpotlightOuterAngle(Degree(30))"), "");
}

// The managers' instance fields are the engine's singletons: a decal a
// script lays is the decal manager's, a line it adds is the on-screen log's.
TEST(GraphicsBindings, ManagerInstancesAreTheEngineSingletons)
{
    ScriptTestHost host;
    EXPECT_EQ(host.text("tostring(DecalManager.instance ~= nil)"), "true");
    EXPECT_EQ(host.text("tostring(PostProcessEffectManager.instance ~= nil)"), "true");
    EXPECT_EQ(host.run("LogDisplayManager.instance:addLine('Door opened')"), "");
    EXPECT_EQ(LogDisplayManager::getSingleton()->getLineCount(), 1u);
    EXPECT_EQ(host.run("LogDisplayManager.instance:clearLines()"), "");
    EXPECT_EQ(LogDisplayManager::getSingleton()->getLineCount(), 0u);
    const size_t before = DecalManager::getSingleton().getDecals().size();
    EXPECT_EQ(host.run("DecalManager.instance:createDecal('BloodDecal', 2, 3, Vector3(1, 0, 2), Quaternion.IDENTITY)"), "");
    EXPECT_EQ(DecalManager::getSingleton().getDecals().size(), before + 1);
}

// Nil where an owner object is expected is a Lua error naming the class;
// nothing reaches the engine as a null owner.
TEST(GraphicsBindings, NilOwnersAreLuaErrors)
{
    ScriptTestHost host;
    struct Case { const char* code; const char* name; };
    for (const Case& c : {Case{"LightList(nil)", "LightList"}, Case{"ParticleEffectList(nil)", "ParticleEffectList"},
                          Case{"WHLight(nil, Quaternion.IDENTITY, Vector3(0, 0, 0))", "WHLight"},
                          Case{"WHLight(nil, 'Head', Quaternion.IDENTITY, Vector3(0, 0, 0))", "WHLight"}}) {
        const std::string error = host.run(c.code);
        EXPECT_NE(error.find(std::string(c.name) + ": no owner object"), std::string::npos) << c.code << ": " << error;
    }
}
