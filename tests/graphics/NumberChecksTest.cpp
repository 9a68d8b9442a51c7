/*
 * Feeds each graphics entry point a negative, NaN or infinite number. Each call must throw Ogre's
 * InvalidParametersException, with the refusing call as its source and that name plus a colon at
 * the start of its description. The Graphics fixture builds a DeferredScene, registers its scene
 * manager globally and gives each test an owner object with a scene node at the origin. After all
 * the bad calls, the test checks that no light, decal or root scene node was left behind, then
 * that zero sizes still pass.
 */
#include "core/GameObject.h"
#include "core/GlobalSceneManager.h"
#include "core/ObjectManager.h"
#include "graphics/DebugLines.h"
#include "graphics/DecalManager.h"
#include "graphics/DeferredShadingSystem.h"
#include "graphics/MeshDecal.h"
#include "graphics/WHLight.h"
#include "tests/support/DeferredScene.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Infinity = std::numeric_limits<float>::infinity();

struct Graphics : ::testing::Test {
    DeferredScene scene;
    GameObject* owner = nullptr;

    void SetUp() override
    {
        // Set before any object is made, and cleared only after every singleton is gone in
        // TearDown.
        setGlobalSceneManager(scene.sceneManager());
        owner = ObjectManager::getSingleton().createObject();
        owner->setAttribute(AttrSceneNode, scene.createNode(Ogre::Vector3::ZERO), false);
    }
    void TearDown() override
    {
        // Each singleton is destroyed, so the next test gets a fresh one with none of this test's
        // lights, decals or objects.
        DecalManager::destroySingleton();
        ObjectManager::destroySingleton();
        DeferredShadingSystem::destroySingleton();
        setGlobalSceneManager(nullptr);
    }
};

// One refused call. name labels the trace, call is both the expected exception source and the
// description prefix, and run performs the call on the owner.
struct BadCall
{
    const char* name;
    const char* call; // the call the exception names
    std::function<void(GameObject*)> run;
};

} // namespace

// Mended: a negative or NaN number reached Ogre's assertions and aborted the
// process. It is refused where it enters, with Ogre's exception naming the
// call; nothing is left half made.
TEST_F(Graphics, NumbersThatCannotBeDrawnAreRefusedNamingTheCall)
{
    const Ogre::Quaternion none = Ogre::Quaternion::IDENTITY;
    // Some cases build a valid WHLight and make only the following setRadius bad. For those, the
    // source must be the setter, so the constructor has to succeed.
    const BadCall calls[] = {
        {"LightAtNaN", "WHLight", [&](GameObject* o) { WHLight(o, none, Ogre::Vector3(NaN, 0, 0)); }},
        {"BoneLightAtInfinity", "WHLight",
         [&](GameObject* o) { WHLight(o, "Hand", none, Ogre::Vector3(0, Infinity, 0)); }},
        {"LightTurnedByNaN", "WHLight",
         [&](GameObject* o) { WHLight(o, Ogre::Quaternion(NaN, 0, 0, 0), Ogre::Vector3::ZERO); }},
        {"NegativeLightRadius", "WHLight::setRadius",
         [&](GameObject* o) { WHLight(o, none, Ogre::Vector3::ZERO).setRadius(-1); }},
        {"NaNLightRadius", "WHLight::setRadius",
         [&](GameObject* o) { WHLight(o, none, Ogre::Vector3::ZERO).setRadius(NaN); }},
        {"NegativeSystemLight", "DeferredShadingSystem::createLight",
         [&](GameObject*) { DeferredShadingSystem::getSingleton().createLight(-5, false); }},
        {"NegativeDecalWidth", "DecalManager::createDecal",
         [&](GameObject*) { DecalManager::getSingleton().createDecal("BaseWhite", -1, 2, Ogre::Vector3::ZERO, none); }},
        {"NaNDecalDepth", "DecalManager::createDecal",
         [&](GameObject*) { DecalManager::getSingleton().createDecal("BaseWhite", 1, NaN, Ogre::Vector3::ZERO, none); }},
        {"DecalAtNaN", "DecalManager::createDecal",
         [&](GameObject*) { DecalManager::getSingleton().createDecal("BaseWhite", 1, 1, Ogre::Vector3(0, 0, NaN), none); }},
        {"MeshDecalAtInfinity", "MeshDecal",
         [&](GameObject*) { MeshDecal("BaseWhite", 1, 1, Ogre::Vector3(-Infinity, 0, 0), none); }},
        {"NegativeCircle", "drawCircle",
         [&](GameObject*) { drawCircle(0, 0, 0, -2, Ogre::ColourValue::White); }},
        {"NaNCircle", "drawCircle",
         [&](GameObject*) { drawCircle(0, 0, 0, NaN, Ogre::ColourValue::White); }},
        {"CircleAtNaN", "drawCircle",
         [&](GameObject*) { drawCircle(NaN, 0, 0, 1, Ogre::ColourValue::White); }},
        {"LineToNaN", "drawLines",
         [&](GameObject*) { drawLine(Ogre::Vector3::ZERO, Ogre::Vector3(NaN, 1, 1), Ogre::ColourValue::White); }},
    };
    // The root's children are counted before the calls, so a node that a failing call made and
    // kept shows up as a difference.
    const size_t nodes = scene.sceneManager()->getRootSceneNode()->numChildren();
    for (const BadCall& c : calls) {
        SCOPED_TRACE(c.name);
        try {
            // An exception of any other type is not caught here and fails the test outright.
            c.run(owner);
            ADD_FAILURE() << "no exception";
        } catch (const Ogre::InvalidParametersException& e) {
            // rfind starting at position 0 can only match at the very beginning, so this checks
            // that the description starts with the call name and ": ".
            EXPECT_EQ(e.getDescription().rfind(std::string(c.call) + ": ", 0), 0u) << e.getDescription();
            EXPECT_EQ(e.getSource(), c.call);
        }
    }
    EXPECT_EQ(DeferredShadingSystem::getSingleton().getLightCount(), 0u);
    EXPECT_TRUE(DecalManager::getSingleton().getDecals().empty());
    EXPECT_EQ(scene.sceneManager()->getRootSceneNode()->numChildren(), nodes);
    // Sizes of zero are still drawn.
    EXPECT_NO_THROW(drawCircle(0, 0, 0, 0, Ogre::ColourValue::White));
    // Zero is the boundary: -1 is refused above, and 0 is accepted here.
    EXPECT_NO_THROW(WHLight(owner, none, Ogre::Vector3(1, 2, 3)).setRadius(0));
}
