// Street lamps switched by the world manager, with real deferred lights.
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "graphics/DeferredShadingSystem.h"
#include "graphics/LightList.h"
#include "graphics/WHLight.h"
#include "tests/support/DeferredScene.h"
#include "world/WorldManager.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::DeferredScene;

namespace {

// "on" / "off" for each of the lamp's lights, in name order.
std::string states(const LightList& lights)
{
    std::string text;
    // Each entry ends in a space, so a four-light lamp yields four space-terminated name:state
    // pairs.
    for (const auto& [name, light] : lights.getLights())
        text += name + (light->isEnabled() ? ":on " : ":off ");
    return text;
}

} // namespace

TEST(StreetLamps, TheThreeLampLightsFollowTheWorldAndDeletedLampsAreSkipped)
{
    DeferredScene scene;
    // An empty component set is enough; each lamp is a plain object with a scene node and a light
    // list.
    ComponentManager::createSingleton({});
    std::vector<std::unique_ptr<LightList>> lists;
    std::vector<GameObject*> lamps;
    for (float x : {0.0f, 30.0f}) {
        GameObject* lamp = ObjectManager::getSingleton().createObject();
        lamp->setAttribute(AttrSceneNode, scene.createNode(Ogre::Vector3(x, 0, 0)), false);
        // The unique_ptr keeps each LightList owned by the test, while the lamp holds only the raw
        // pointer in AttrLightList.
        lists.push_back(std::make_unique<LightList>(lamp));
        for (const char* name : {"lamplight", "lamplight2", "lamplight3", "porch"})
            lists.back()->addLightToSceneNode(name, Ogre::Quaternion::IDENTITY,
                                              Ogre::Vector3(0, 4, 4.5f));
        lamp->setAttribute(AttrLightList, lists.back().get(), false);
        WorldManager::getSingleton().addStreetLamp(lamp);
        lamps.push_back(lamp);
    }
    WorldManager& world = WorldManager::getSingleton();
    lists[0]->getLight("porch")->setEnabled(false);

    // Only the three lamplight lights switch. Each porch keeps its own state: off on the first
    // lamp, which was switched off above, and on on the second.
    world.turnOffLights();
    EXPECT_EQ(states(*lists[0]), "lamplight:off lamplight2:off lamplight3:off porch:off ");
    EXPECT_EQ(states(*lists[1]), "lamplight:off lamplight2:off lamplight3:off porch:on ");

    // A lamp removed at the world limit is passed over.
    ObjectManager::getSingleton().destroyObject(lamps[1]->getID());
    // The second lamp's object is gone but its list remains, so its lights stay as turnOffLights
    // left them.
    world.turnOnLights();
    EXPECT_EQ(states(*lists[0]), "lamplight:on lamplight2:on lamplight3:on porch:off ");
    EXPECT_EQ(states(*lists[1]), "lamplight:off lamplight2:off lamplight3:off porch:on ");

    WorldManager::destroySingleton();
    // The lists are freed after the world manager and before the object manager.
    lists.clear();
    ObjectManager::destroySingleton();
    ComponentManager::destroySingleton();
    DeferredShadingSystem::destroySingleton();
}
