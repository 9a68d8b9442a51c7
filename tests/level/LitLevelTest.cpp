// The shipped suburb loaded with the game's components and drawn by the
// deferred renderer under Xvfb, checked by pixels and by its lamp lights.
#include "core/GameObject.h"
#include "graphics/DeferredShadingSystem.h"
#include "graphics/LightList.h"
#include "graphics/PointLight.h"
#include "graphics/WHLight.h"
#include "tests/level/LitLevel.h"
#include "tests/support/DeferredScene.h"
#include "world/WorldManager.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

// The three lights a street lamp carries, hung over the road in front of
// its post (the arm points along the post's +z).
struct LampLightCase {
    const char* name;
    float height;
    float radius;
    Ogre::Vector4 attenuation; // constant, linear, quadratic, 0
};
const LampLightCase LampLights[] = {
    {"lamplight", 8.0f, 2.0f, {0.0f, 0.0f, 0.8f, 0.0f}},
    {"lamplight2", 4.0f, 4.0f, {0.0f, -0.5f, 1.6f, 0.0f}},
    {"lamplight3", 2.0f, 6.0f, {0.0f, -0.7834f, 0.9f, 0.0f}},
};
// Below the lamp heads of the shipped suburb's three lamp posts, in file
// order: the posts stand beside the road at x = -8, 8, -8 and face it.
const Ogre::Vector3 LampFeet[] = {{-3.5f, 0, -40}, {3.5f, 0, 0}, {-3.5f, 0, 40}};
const float RoadTop = 0.04f;

std::vector<WHLight*> lampLights(LitLevel& level)
{
    std::vector<WHLight*> lights;
    for (GameObject* lamp : level.objectsInGroup("road_lamp_post"))
        for (const auto& [name, light] : lamp->getAttribute<LightList*>(AttrLightList)->getLights())
            lights.push_back(light);
    return lights;
}

// "1" for each lamp light that is enabled and shown, "0" otherwise.
std::string lampStates(LitLevel& level)
{
    std::string states;
    for (WHLight* light : lampLights(level))
        states += light->isEnabled() && light->getPointLight()->getVisible() ? "1" : "0";
    return states;
}

} // namespace

TEST(LitLevel, AtNoonTheGroundRoadAndHousesShowInTheirOwnColours)
{
    LitLevel level;
    level.startWorld(12);
    EXPECT_EQ(lampStates(level), "000000000"); // switched off in the morning
    level.render();
    level.saveScreenshot("level-noon.png");

    DeferredShadingSystem& shading = DeferredShadingSystem::getSingleton();
    EXPECT_EQ(shading.getMode(), 0);
    EXPECT_TRUE(shading.getCompositorInstance(0)->getEnabled());

    struct Sample {
        const char* what;
        Ogre::Vector3 at;
        bool (*looks)(unsigned);
    };
    const Sample samples[] = {
        {"grass", {20, 0, 15},
         [](unsigned p) { return green(p) > red(p) + 10 && green(p) > blue(p) + 20; }},
        {"road", {0, RoadTop, 15},
         [](unsigned p) {
             return brightness(p) > 60 && std::abs(red(p) - green(p)) < 10 &&
                    std::abs(blue(p) - green(p)) < 12;
         }},
        {"roof of the red house", {-30, 5.6f, -25},
         [](unsigned p) { return red(p) > green(p) + 40 && red(p) > blue(p) + 40; }},
        {"roof of the blue house", {30, 6.6f, -25},
         [](unsigned p) { return blue(p) > red(p) + 30 && blue(p) > green(p) + 20; }},
    };
    for (const Sample& sample : samples) {
        const unsigned pixel = level.pixelAt(sample.at);
        EXPECT_TRUE(sample.looks(pixel)) << sample.what << ": " << std::hex << pixel;
    }
    // Lit by the scene's ambient light, not shown as plain albedo: the red
    // house's diffuse red is 0.75.
    EXPECT_LT(red(level.pixelAt(samples[2].at)), 180);
    EXPECT_EQ(level.errors(), "");
}

TEST(LitLevel, AtNightTheLampsLightPoolsOnTheRoadThatGoOutWithThem)
{
    LitLevel level;
    level.startWorld(21);
    EXPECT_EQ(lampStates(level), "111111111"); // switched on in the evening
    level.render();
    level.saveScreenshot("level-lit.png");
    unsigned on[3], onAside[3];
    // Nine units along the road from a lamp's foot no light of any lamp reaches.
    const Ogre::Vector3 aside[] = {{0, 0, 9}, {0, 0, -9}, {0, 0, -9}};
    const Ogre::Vector3 road(0, RoadTop, 0);
    for (int i = 0; i < 3; ++i) {
        on[i] = level.pixelAt(LampFeet[i] + road);
        onAside[i] = level.pixelAt(LampFeet[i] + road + aside[i]);
    }

    WorldManager::getSingleton().turnOffLights();
    EXPECT_EQ(lampStates(level), "000000000");
    level.frames(1);
    level.render();
    level.saveScreenshot("level-lamps-off.png");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const unsigned off = level.pixelAt(LampFeet[i] + road);
        EXPECT_GT(brightness(on[i]), brightness(off) + 45) << std::hex << on[i] << " " << off;
        // The night without lamps is dark but not black.
        EXPECT_GT(brightness(off), 15) << std::hex << off;
        const unsigned offAside = level.pixelAt(LampFeet[i] + road + aside[i]);
        EXPECT_NEAR(brightness(onAside[i]), brightness(offAside), 6)
            << std::hex << onAside[i] << " " << offAside;
    }

    WorldManager::getSingleton().turnOnLights();
    EXPECT_EQ(lampStates(level), "111111111");
    level.frames(1);
    level.render();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(brightness(level.pixelAt(LampFeet[i] + road)), brightness(on[i]), 6) << i;
    EXPECT_EQ(level.errors(), "");
}

TEST(LitLevel, EachLampPostCarriesThreeDeferredLightsWhereTheRuleHangsThem)
{
    LitLevel level;
    const std::vector<GameObject*> lamps = level.objectsInGroup("road_lamp_post");
    ASSERT_EQ(lamps.size(), 3u);
    DeferredShadingSystem& shading = DeferredShadingSystem::getSingleton();
    EXPECT_EQ(shading.getLightCount(), 9u);
    level.frames(1);  // the scene nodes take their objects' placement
    level.render();   // binds the G-buffer to the lights' materials
    const Ogre::String gbuffer =
        shading.getCompositorInstance(0)->getTextureInstanceName("mrt_output", 0);

    for (std::size_t i = 0; i < lamps.size(); ++i) {
        const auto& lights = lamps[i]->getAttribute<LightList*>(AttrLightList)->getLights();
        ASSERT_EQ(lights.size(), 3u) << i;
        for (const LampLightCase& expected : LampLights) {
            SCOPED_TRACE(std::to_string(i) + " " + expected.name);
            ASSERT_EQ(lights.count(expected.name), 1u);
            PointLight* light = lights.at(expected.name)->getPointLight();
            ASSERT_NE(light, nullptr);
            ASSERT_NE(light->getParentSceneNode(), nullptr);
            const Ogre::Vector3 at = light->getParentSceneNode()->_getDerivedPosition();
            const Ogre::Vector3 want = LampFeet[i] + Ogre::Vector3(0, expected.height, 0);
            EXPECT_LT(at.distance(want), 1e-3f) << at;
            EXPECT_FLOAT_EQ(light->getBoundingRadius(), expected.radius);
            EXPECT_EQ(light->getCustomParameter(3), expected.attenuation);
            EXPECT_EQ(light->getPermutation(), 2u); // an attenuated sphere
            EXPECT_FALSE(lights.at(expected.name)->isEnabled()); // dark until the world says
            EXPECT_FALSE(light->getVisible());
            EXPECT_EQ(light->getMaterial()->getTechnique(0)->getPass(0)->getTextureUnitState(0)
                          ->getTextureName(),
                      gbuffer);
        }
    }

    WorldManager::getSingleton().turnOnLights();
    EXPECT_EQ(lampStates(level), "111111111");
    WorldManager::getSingleton().turnOffLights();
    EXPECT_EQ(lampStates(level), "000000000");
    EXPECT_EQ(level.errors(), "");
}
