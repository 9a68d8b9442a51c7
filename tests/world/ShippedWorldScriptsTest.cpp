// The game's own weather and street-lamp scripts driven by the world manager.
#include "core/ComponentManager.h"
#include "core/ObjectManager.h"
#include "gui/GUIManager.h"
#include "scripting/ScriptManager.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/LogCapture.h"
#include "world/SpawnComponent.h"
#include "world/WeatherEffect.h"
#include "world/WorldManager.h"

#include "PlatformConfig.h"

#include <OgreFrameListener.h>
#include <OgreSceneManager.h>

#include <gtest/gtest.h>

using namespace Wyrmhollow;

namespace {

// Starts the world at the given hour and runs update with zero elapsed time. The do-while runs at
// least once and stops when the update count is a multiple of 5.
void passAt(WorldManager& world, unsigned hour)
{
    world.start(0, hour, 0, 0);
    Ogre::FrameEvent evt;
    evt.timeSinceLastFrame = 0.0f; // the clock stands; only the passes run
    do
        world.update(evt);
    while (WorldManager::getUpdateCount() % 5 != 0);
}

} // namespace

TEST(ShippedWorldScripts, TheAmbientLightFollowsTheDayAndTheLampsTheirHours)
{
    Testing::HeadlessOgre ogre;
    Ogre::SceneManager* scene = ogre.sceneManager();
    // The shipped scripts come from the Core.dll archive in the run directory, added as a Zip
    // resource location.
    ogre.addResourceLocation(std::string(WH_RUN_DIR) + "/Core.dll", "Zip");
    ComponentManager::createSingleton({new SpawnComponent()});
    GUIManager& gui = GUIManager::getSingleton();
    gui.createTextElement("clock", 12, "", Ogre::Vector2::ZERO, 0, Ogre::ColourValue::White, -1);
    gui.createTextElement("speed", 12, "", Ogre::Vector2::ZERO, 0, Ogre::ColourValue::White, -1);
    ScriptManager::getSingleton();
    WorldManager& world = WorldManager::getSingleton();

    passAt(world, 12);
    const Ogre::ColourValue noon = scene->getAmbientLight();
    EXPECT_EQ(ogre.gameLog().count("LUA: Scripts: street lamps off"), 1u); // 6:30 was past
    EXPECT_EQ(ogre.gameLog().count("LUA: Scripts: street lamps on"), 0u);

    // Clearing the log keeps the 21:00 run's lines apart from the noon run's.
    ogre.gameLog().clear();
    passAt(world, 21);
    const Ogre::ColourValue night = scene->getAmbientLight();
    // Both of the day's times were past: off, then on.
    const std::vector<std::string> lines = ogre.gameLog().lines();
    const std::vector<std::string> expected = {"LUA: Scripts: street lamps off",
                                               "LUA: Scripts: street lamps on"};
    EXPECT_NE(std::search(lines.begin(), lines.end(), expected.begin(), expected.end()),
              lines.end());
    // Tomorrow's times wait in the queue.
    ASSERT_EQ(world.getWorldQueue().size(), 2u);
    // Queue keys are milliseconds from the start. The earliest entry is 6:30 on the next day: (24
    // + 6) × 3600000 + 1800000 = 109800000.
    EXPECT_EQ(world.getWorldQueue().begin()->first, (24ull + 6) * 3600000 + 1800000);

    // Noon's ambient light must be stronger in red and green than the 21:00 light.
    EXPECT_GT(noon.r, night.r);
    EXPECT_GT(noon.g, night.g);
    EXPECT_GE(night.b, night.r); // the night is bluish
    EXPECT_FALSE(ogre.gameLog().containsText("ERROR"));

    // Singletons are torn down in this order: world, then scripts, objects and components.
    WorldManager::destroySingleton();
    ScriptManager::destroyInstance();
    ObjectManager::destroySingleton();
    ComponentManager::destroySingleton();
}
