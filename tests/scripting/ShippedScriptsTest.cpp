/*
 * Loads the game's shipped scripts from the Core.dll archive in a real window, runs the start-up
 * and menu hooks, then rebuilds the level objects. It checks that the hero gets the chosen name,
 * joins the script component and reacts to an attack. The singletons it touches are torn down at
 * the end in a fixed order: scripts, objects, components.
 */
#include "core/Attribute.h"
#include "core/ComponentManager.h"
#include "core/GameComponent.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "scripting/ScriptManager.h"
#include "tests/support/WindowedOgre.h"
#include "tests/support/LogCapture.h"
#include "world/Interaction.h"
#include "world/InteractionList.h"

#include "PlatformConfig.h"

#include <OgreFrameListener.h>
#include <gtest/gtest.h>

using namespace Wyrmhollow;

TEST(ShippedScripts, LoadCleanlyAndBuildTheHero)
{
    // The hero shows its camera in the game window.
    Testing::WindowedOgre ogre;
    // The scene manager is created before the archive is added and before the script host is first
    // fetched.
    ogre.sceneManager();
    ogre.addResourceLocation(std::string(WH_RUN_DIR) + "/Core.dll", "Zip");
    ScriptManager* scripts = ScriptManager::getSingleton();
    // This check comes right after the script host is first fetched, so it covers the loading of
    // the scripts.
    EXPECT_FALSE(ogre.gameLog().containsText("FATAL"));

    // The hooks run in this order; each is called with no arguments and its result is ignored.
    for (const char* hook : {"Init_CreatePlaylist", "Init", "Init_Menu", "Init_Menu_NameInputOver"})
        scripts->callFunction(hook);
    scripts->callFunction("Init_SetHeroName", std::string("Ada"));
    EXPECT_FALSE(scripts->callFunction<std::string>("GetVersionString").empty());
    EXPECT_TRUE(scripts->callFunction<bool>("CreateNaviMesh"));
    EXPECT_TRUE(scripts->callFunction<bool>("UsePathManager"));
    EXPECT_GE(scripts->callFunction<double>("CalculateNaviMeshPointDensity", 400.0), 1.0);

    // The menu's object takes the mouse; a level starts from no objects.
    GameObject* menu = ObjectManager::getSingleton().findObject(0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getAttribute<std::string>(AttrMouseControlScheme), "Menu");
    // The lookup of object 0 below relies on the level starting from no objects.
    ObjectManager::getSingleton().deleteAllObjects();
    scripts->callFunction("Init_CreateGameObjects");
    GameObject* hero = ObjectManager::getSingleton().findObject(0);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getAttribute<std::string>(AttrDisplayName), "Ada");
    GameComponent* script = ComponentManager::getSingleton().getComponent("Script");
    EXPECT_EQ(script->getRegisteredObjects().count(hero), 1u);

    GameObject* rock = ObjectManager::getSingleton().createObject();
    rock->setAttribute(AttrScriptPrefix, std::string("Hero"), false);
    // An Attack interaction between the rock and the hero is queued on the hero's list; a single
    // runUpdate with a default frame event is expected to leave the hero at 90 hit points.
    hero->getAttribute<InteractionList*>(AttrInteractionList)->add(new Interaction(rock, hero, "Attack"));
    script->runUpdate(Ogre::FrameEvent());
    EXPECT_EQ(hero->getAttribute<int>(AttrHitPoints), 90);
    EXPECT_FALSE(ogre.gameLog().containsText("ERROR"));

    // Script host first, then objects, then components.
    ScriptManager::destroyInstance();
    ObjectManager::destroySingleton();
    ComponentManager::destroySingleton();
}
