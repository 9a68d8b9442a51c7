// Restarts from every state leave nothing of the old game behind: twenty of
// them in one process hold the counts of what a game makes steady (and,
// under the sanitizers, free everything they made).
#include "core/ComponentManager.h"
#include "core/GameComponent.h"
#include "core/ObjectManager.h"
#include "gui/FloatingTextCanvas.h"
#include "gui/GUIManager.h"
#include "gui/ImageCanvas.h"
#include "gui/TextCanvas.h"
#include "scripting/ScriptManager.h"
#include "tests/game/GameLoopFixture.h"
#include "world/GameStates.h"

#include <OgreCompositorChain.h>
#include <OgreCompositorManager.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::GameLoopFixture;

namespace {

std::size_t countNodes(const Ogre::Node* node)
{
    std::size_t count = 1;
    for (const Ogre::Node* child : node->getChildren())
        count += countNodes(child);
    return count;
}

std::size_t countResources(Ogre::ResourceManager& manager)
{
    std::size_t count = 0;
    for (auto it = manager.getResourceIterator(); it.hasMoreElements(); it.moveNext())
        ++count;
    return count;
}

std::size_t countTable(lua_State* state, int index)
{
    std::size_t count = 0;
    lua_pushnil(state);
    while (lua_next(state, index) != 0) {
        lua_pop(state, 1);
        ++count;
    }
    return count;
}

// What one game makes and a restart must take away again.
std::map<std::string, std::size_t> censusOf(GameLoopFixture& game)
{
    std::map<std::string, std::size_t> census;
    Ogre::Root* root = game.ogre().root();
    census["objects"] = ObjectManager::getSingleton().getObjectIds().size();
    for (GameComponent* component : ComponentManager::getSingleton().getComponents())
        census["registered in " + component->getName()] = component->getRegisteredObjects().size();
    census["scene managers"] = root->getSceneManagers().size();
    Ogre::SceneManager* scene = game.loop().getSceneManager();
    census["scene nodes"] = countNodes(scene->getRootSceneNode());
    census["cameras"] = scene->getCameras().size();
    census["materials"] = countResources(Ogre::MaterialManager::getSingleton());
    census["textures"] = countResources(Ogre::TextureManager::getSingleton());
    census["meshes"] = countResources(Ogre::MeshManager::getSingleton());
    Ogre::RenderWindow* window = game.ogre().window();
    census["viewports"] = window->getNumViewports();
    Ogre::CompositorManager& compositors = Ogre::CompositorManager::getSingleton();
    for (unsigned short i = 0; i < window->getNumViewports(); ++i) {
        Ogre::Viewport* viewport = window->getViewport(i);
        if (compositors.hasCompositorChain(viewport))
            census["compositor instances"] += compositors.getCompositorChain(viewport)->getNumCompositors();
    }
    lua_State* lua = ScriptManager::getSingleton()->getState();
    census["lua registry"] = countTable(lua, LUA_REGISTRYINDEX);
    lua_rawgeti(lua, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    census["lua globals"] = countTable(lua, lua_gettop(lua));
    lua_pop(lua, 1);
    GUIManager& gui = GUIManager::getSingleton();
    census["gui texts"] = gui.getTextCanvas()->size();
    census["gui pictures"] = gui.getImageCanvas()->size();
    census["gui floating texts"] = gui.getFloatingTextCanvas()->size();
    return census;
}

struct Departure
{
    const char* state;
    std::function<void(GameLoopFixture&)> reach;
};

void playAndEndWith(GameLoopFixture& game, int state)
{
    game.playUntilRunning();
    for (int i = 0; i < 3; ++i)
        game.frame();
    game.loop().setNextState(state);
    game.frame();
    game.frame();
}

TEST(RestartTest, TwentyRestartsFromEveryStateLeaveNothingBehind)
{
    GameLoopFixture game;
    const std::vector<Departure> departures = {
        {"main menu", [](GameLoopFixture& g) { g.frame(); }},
        {"paused", [](GameLoopFixture& g) { playAndEndWith(g, GAMESTATE_PAUSED); }},
        {"hero dead", [](GameLoopFixture& g) { playAndEndWith(g, GAMESTATE_HERODEAD); }},
        {"beacon destroyed", [](GameLoopFixture& g) { playAndEndWith(g, GAMESTATE_BEACONDESTROYED); }},
        {"package missed", [](GameLoopFixture& g) { playAndEndWith(g, GAMESTATE_PACKAGEMISSED); }},
        {"game completed", [](GameLoopFixture& g) { playAndEndWith(g, GAMESTATE_GAMECOMPLETED); }},
        {"credits",
         [](GameLoopFixture& g) {
             g.loop().setNextState(GAMESTATE_CREDITS);
             for (int i = 0; i < 3; ++i)
                 g.frame();
         }},
    };

    std::map<std::string, std::size_t> baseline;
    for (int restart = 0; restart < 20; ++restart) {
        const Departure& from = departures[restart % departures.size()];
        from.reach(game);
        ASSERT_FALSE(HasFatalFailure()) << "from " << from.state;
        game.loop().setNextState(GAMESTATE_DESTROY);
        ASSERT_TRUE(game.frame()) << "from " << from.state;
        ASSERT_EQ(game.loop().getCurrentState(), GAMESTATE_MAINMENU) << "from " << from.state;
        game.frame();
        std::map<std::string, std::size_t> census = censusOf(game);
        // The first round may load what stays cached for the process
        // (level meshes and materials); from the second on nothing grows.
        if (restart + 1 == static_cast<int>(departures.size())) {
            baseline = census;
            continue;
        }
        if (baseline.empty())
            continue;
        for (const auto& [what, count] : census)
            EXPECT_EQ(count, baseline[what]) << what << " after restart " << restart + 1 << " from "
                                             << from.state;
    }
    ASSERT_FALSE(baseline.empty());
}

} // namespace
