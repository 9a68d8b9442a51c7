/*
 * Tests WHLight, a light placed on its owner's scene node or on a bone of its entity, and
 * LightList, which holds such lights by name. The fixture gives each test an owner with a node at
 * the origin in a DeferredScene, and tears down the object manager and the shading system
 * afterwards. Blink tests drive update with fixed frames and read the point light's visibility as
 * a string of 1s and 0s. The other tests check ids, node names, placement, replacement and
 * removal, and pixels rendered once the deferred system's camera is set.
 */
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "graphics/DeferredShadingSystem.h"
#include "graphics/LightList.h"
#include "graphics/PointLight.h"
#include "graphics/WHLight.h"
#include "tests/support/DeferredScene.h"
#include "tests/graphics/BonedEntity.h"
#include "tests/graphics/FrameEvents.h"

#include <Ogre.h>
#include <gtest/gtest.h>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

struct WHLightTest : ::testing::Test {
    DeferredScene scene;
    GameObject* owner = nullptr;

    void SetUp() override
    {
        owner = ObjectManager::getSingleton().createObject();
        owner->setAttribute(AttrSceneNode, scene.createNode(Ogre::Vector3::ZERO), false);
    }
    void TearDown() override
    {
        ObjectManager::destroySingleton();
        DeferredShadingSystem::destroySingleton();
    }

    // Whether the light shows after each of the frames of the given length.
    static std::string visibility(WHLight& light, int frames, float seconds)
    {
        // update runs before each sample, so the first character is the state after the first
        // frame, not at time 0.
        std::string shown;
        for (int i = 0; i < frames; ++i) {
            light.update(frameOf(seconds));
            shown += light.getPointLight()->isVisible() ? '1' : '0';
        }
        return shown;
    }
};

} // namespace

TEST_F(WHLightTest, BlinkCycles)
{
    struct Case {
        float on, off;
        bool repeat;
        const char* shown; // after each half second
    };
    // Traced for on 1 s, off 2 s, repeating: 0.5 and 1.0 are lit and 1.5 to 2.5 are dark. At 3.0
    // the cycle closes and time restarts at 0, so 3.0, 3.5 and 4.0 are lit, and the pattern
    // repeats from 6.0.
    const Case cases[] = {
        {1, 2, true, "110001110001"}, // the frame that closes a cycle starts the next at 0
        {1, 2, false, "110000000000"},
        {0, 2, true, "111111111111"},
    };
    // Without repeat, the light stays dark once the 3 s cycle ends. An on time of 0 leaves it lit
    // at every step.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        WHLight light(owner, Ogre::Quaternion(), Ogre::Vector3::ZERO);
        light.setDurations(c.on, c.off, c.repeat);
        EXPECT_EQ(visibility(light, 12, 0.5f), c.shown);
    }
}

TEST_F(WHLightTest, RestartLightsAFinishedCycleAgain)
{
    WHLight light(owner, Ogre::Quaternion(), Ogre::Vector3::ZERO);
    light.setDurations(1, 2, false);
    EXPECT_EQ(visibility(light, 8, 0.5f), "11000000");
    // After a non-repeating cycle has finished, restart begins a fresh cycle from 0 with the same
    // durations.
    light.restart();
    EXPECT_EQ(visibility(light, 4, 0.5f), "1100");
}

TEST_F(WHLightTest, DisablingStopsTheCycleWhereItIs)
{
    WHLight light(owner, Ogre::Quaternion(), Ogre::Vector3::ZERO);
    light.setDurations(1, 2, true);
    EXPECT_EQ(visibility(light, 3, 0.5f), "110");
    // Disabled 1.5 s into the cycle. The ten frames that follow must not advance it.
    light.setEnabled(false);
    EXPECT_FALSE(light.isEnabled());
    EXPECT_FALSE(light.getPointLight()->isVisible());
    EXPECT_EQ(visibility(light, 10, 0.5f), "0000000000");
    // Enabling shows the light before any update, even though its cycle stands in the dark phase.
    light.setEnabled(true);
    EXPECT_TRUE(light.getPointLight()->isVisible()) << "shown at once";
    // Resumes at 1.5 s of the cycle: dark until 3 s, then lit again.
    EXPECT_EQ(visibility(light, 4, 0.5f), "0011");
}

TEST_F(WHLightTest, NodeLightsCountIdsAndNodeNames)
{
    WHLight first(owner, Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y),
                  Ogre::Vector3(1, 2, 3));
    WHLight second(owner, Ogre::Quaternion(), Ogre::Vector3::ZERO);
    // Ids come from one counter, so the next light made gets the next id.
    const int n = first.getID();
    EXPECT_EQ(second.getID(), n + 1);
    // The node name is "LightNode" followed by the id plus one, so id n names LightNode(n+1).
    EXPECT_EQ(first.getSceneNode()->getName(), "LightNode" + std::to_string(n + 1));
    EXPECT_EQ(second.getSceneNode()->getName(), "LightNode" + std::to_string(n + 2));
    EXPECT_EQ(first.getSceneNode()->getParentSceneNode(),
              owner->getAttribute<Ogre::SceneNode*>(AttrSceneNode));
    // The offset given to the constructor becomes the node's position relative to the owner's
    // node.
    EXPECT_EQ(first.getSceneNode()->getPosition(), Ogre::Vector3(1, 2, 3));
    EXPECT_EQ(first.getPointLight()->getParentSceneNode(), first.getSceneNode());
    EXPECT_EQ(first.getPointLight()->getBoundingRadius(), 1.0f);
    EXPECT_EQ(first.getLight(), nullptr);
}

TEST_F(WHLightTest, MissingSceneNodeOrBoneFails)
{
    GameObject* bare = ObjectManager::getSingleton().createObject();
    // In the first case the object has no scene node to hang the light on. In the second, the
    // owner has no entity on which to find a bone.
    EXPECT_THROW(WHLight(bare, Ogre::Quaternion(), Ogre::Vector3::ZERO), Ogre::Exception);
    EXPECT_THROW(WHLight(owner, "Hand", Ogre::Quaternion(), Ogre::Vector3::ZERO), Ogre::Exception);
}

TEST_F(WHLightTest, ListLightsShineAndSwitch)
{
    DeferredShadingSystem::getSingleton().setCamera(scene.camera());
    LightList list(owner);
    // A green lamp 15 above the origin, with radius 60 and mild linear attenuation, so the ground
    // point below it lies well inside its pool.
    WHLight* lamp = list.addLightToSceneNode("lamplight", Ogre::Quaternion(), Ogre::Vector3(0, 15, 0));
    lamp->setRadius(60);
    lamp->setDiffuseColour(Ogre::ColourValue(0, 1, 0));
    lamp->setAttenuation(1, 0.01f, 0);
    EXPECT_EQ(list.getLight("lamplight"), lamp);
    EXPECT_EQ(list.getLight("other"), nullptr);

    list.update(frameOf(0.1f));
    scene.ogre().renderFrame();
    scene.ogre().renderFrame();
    const unsigned on = scene.pixelAt(Ogre::Vector3::ZERO);
    // Green above 120 and more than twice red shows the green lamp lighting this point.
    EXPECT_GT(green(on), 120) << std::hex << on;
    EXPECT_GT(green(on), 2 * red(on)) << std::hex << on;

    lamp->setEnabled(false);
    // After disabling, one update and one frame are enough for the pool to go.
    list.update(frameOf(0.1f));
    scene.ogre().renderFrame();
    const unsigned off = scene.pixelAt(Ogre::Vector3::ZERO);
    EXPECT_LT(green(off), 40) << std::hex << off;
    EXPECT_EQ(scene.errors(), "");
}

TEST_F(WHLightTest, ListReplacesALightOfTheSameName)
{
    LightList list(owner);
    WHLight* first = list.addLightToSceneNode("lamp", Ogre::Quaternion(), Ogre::Vector3::ZERO);
    const std::string firstNode = first->getSceneNode()->getName();
    // Adding the same name again replaces the entry. The first light is destroyed, so its node
    // name is gone from the scene manager.
    WHLight* second = list.addLightToSceneNode("lamp", Ogre::Quaternion(), Ogre::Vector3::UNIT_X);
    EXPECT_EQ(list.getLight("lamp"), second);
    EXPECT_EQ(list.getLights().size(), 1u);
    // Nothing can reach the replaced light: it is gone from the scene.
    EXPECT_EQ(DeferredShadingSystem::getSingleton().getLightCount(), 1u);
    EXPECT_FALSE(scene.sceneManager()->hasSceneNode(firstNode));
    list.update(frameOf(0.1f));
    EXPECT_TRUE(second->getPointLight()->isVisible());

    // removeLight ignores names that are not in the list.
    list.removeLight("absent");
    EXPECT_EQ(list.getLights().size(), 1u);
    list.removeLight("lamp");
    EXPECT_EQ(list.getLight("lamp"), nullptr);
}

TEST_F(WHLightTest, BoneLightsHangOnTheBoneWithTheirOffsets)
{
    Ogre::Entity* entity = createBonedEntity(scene.sceneManager(), "Lantern");
    owner->getAttribute<Ogre::SceneNode*>(AttrSceneNode)->attachObject(entity);
    owner->setAttribute(AttrEntity, entity, false);
    const Ogre::Quaternion turn(Ogre::Degree(90), Ogre::Vector3::UNIT_X);
    WHLight before(owner, Ogre::Quaternion(), Ogre::Vector3::ZERO);
    LightList list(owner);
    WHLight* light = list.addLightToBone("torch", "Hand", turn, Ogre::Vector3(0, 0.5f, 0));
    EXPECT_EQ(list.getLight("torch"), light);
    // Bone lights draw on the same id counter as node lights made outside the list.
    EXPECT_EQ(light->getID(), before.getID() + 1);
    // A light on a bone has no scene node of its own. It hangs from a tag point under the bone
    // instead.
    EXPECT_EQ(light->getSceneNode(), nullptr);
    PointLight* pointLight = light->getPointLight();
    // The bone light's point light reports a bounding radius of 4 and is drawn as a sphere, not a
    // full-screen quad.
    EXPECT_EQ(pointLight->getBoundingRadius(), 4.0f);
    EXPECT_FALSE(pointLight->isFullScreenQuad());
    ASSERT_TRUE(pointLight->isParentTagPoint());
    Ogre::TagPoint* tag = static_cast<Ogre::TagPoint*>(pointLight->getParentNode());
    EXPECT_EQ(tag->getParent()->getName(), "Hand");
    EXPECT_TRUE(tag->getOrientation().equals(turn, Ogre::Radian(1e-6f)));
    EXPECT_EQ(tag->getPosition(), Ogre::Vector3(0, 0.5f, 0));
    // Unknown bones fail in Ogre.
    EXPECT_THROW(list.addLightToBone("other", "Foot", turn, Ogre::Vector3::ZERO), Ogre::Exception);
    // The failed add leaves no entry under the new name.
    EXPECT_EQ(list.getLight("other"), nullptr);
}

// Mended: a destroyed light stayed in the scene and in the shading system's
// sets, so every frame walked every light ever made. Each case: lights on the
// object's node or on a bone of its entity.
TEST_F(WHLightTest, DestroyedLightsLeaveTheSceneAndTheSystem)
{
    Ogre::Entity* entity = createBonedEntity(scene.sceneManager(), "Lantern");
    owner->getAttribute<Ogre::SceneNode*>(AttrSceneNode)->attachObject(entity);
    owner->setAttribute(AttrEntity, entity, false);
    DeferredShadingSystem& system = DeferredShadingSystem::getSingleton();
    system.setCamera(scene.camera());
    const size_t lightsBefore = system.getLightCount();
    Ogre::SceneNode* ownerNode = owner->getAttribute<Ogre::SceneNode*>(AttrSceneNode);
    const size_t childrenBefore = ownerNode->numChildren();
    // Each round removes the node light by name, and the bone light goes with the list when the
    // round's scope ends.
    for (int round = 0; round < 50; ++round) {
        LightList list(owner);
        WHLight* node = list.addLightToSceneNode("lamp", Ogre::Quaternion(), Ogre::Vector3(0, 15, 0));
        list.addLightToBone("torch", "Hand", Ogre::Quaternion(), Ogre::Vector3::ZERO);
        EXPECT_EQ(system.getLightCount(), lightsBefore + 2);
        // Only the point light hangs on the lamp's node.
        EXPECT_EQ(node->getSceneNode()->numAttachedObjects(), 1u);
        list.removeLight("lamp");
        EXPECT_EQ(system.getLightCount(), lightsBefore + 1);
    }
    // After all rounds, the system, the owner's node and the entity hold what they held before, so
    // no round left a light, node or attached object behind.
    EXPECT_EQ(system.getLightCount(), lightsBefore);
    EXPECT_EQ(ownerNode->numChildren(), childrenBefore);
    EXPECT_TRUE(entity->getAttachedObjects().empty());
    EXPECT_EQ(scene.errors(), "");
}
