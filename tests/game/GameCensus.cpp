/*
 * Counts what a running game holds into a map from a name to a count, and offers two helpers for
 * leak tests. censusOf reads the live singletons: objects and each component's registrations,
 * Ogre's scene managers, nodes, cameras and cached resources, the compositors on the window's
 * viewports, the Lua registry and globals, and the three GUI canvases. It needs a GameLoopFixture
 * whose game exists, since it takes that game's root, window and scene manager.
 * scriptMemoryKilobytes forces two full Lua collections before it reads the heap size.
 * loadAllMedia loads every mesh in every resource group, then every material Ogre then knows.
 */
#include "tests/game/GameCensus.h"

#include "core/ComponentManager.h"
#include "core/GameComponent.h"
#include "core/ObjectManager.h"
#include "gui/FloatingTextCanvas.h"
#include "gui/GUIManager.h"
#include "gui/ImageCanvas.h"
#include "gui/TextCanvas.h"
#include "scripting/ScriptManager.h"
#include "tests/game/GameLoopFixture.h"

#include <OgreCompositorChain.h>
#include <OgreCompositorInstance.h>
#include <OgreCompositorManager.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreNode.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>
#include <lua.hpp>

#include <vector>

namespace Wyrmhollow::Testing {

namespace {

// Counts the node itself plus all of its descendants, depth first, so a root with no children
// gives 1.
std::size_t countNodes(const Ogre::Node* node)
{
    std::size_t count = 1;
    for (const Ogre::Node* child : node->getChildren())
        count += countNodes(child);
    return count;
}

// Counts each entry the manager's resource iterator yields; nothing is loaded or unloaded by the
// walk.
std::size_t countResources(Ogre::ResourceManager& manager)
{
    std::size_t count = 0;
    for (auto it = manager.getResourceIterator(); it.hasMoreElements(); it.moveNext())
        ++count;
    return count;
}

// The table must sit at an absolute or pseudo index: the nil key and each key and value pushed
// here would shift a negative index. lua_next pops the key and pushes a key and a value; popping
// only the value leaves the key for the next call, and at the end lua_next pushes nothing, so the
// stack comes back as it was.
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

} // namespace

Census censusOf(GameLoopFixture& game)
{
    Census census;
    Ogre::Root* root = game.ogre().root();
    census["objects"] = ObjectManager::getSingleton().getObjectIds().size();
    // One entry per component, keyed by its name; two components of the same name would share a
    // key, and the later count would replace the earlier.
    for (GameComponent* component : ComponentManager::getSingleton().getComponents())
        census["registered in " + component->getName()] = component->getRegisteredObjects().size();
    census["scene managers"] = root->getSceneManagers().size();
    Ogre::SceneManager* scene = game.loop().getSceneManager();
    // The root scene node is counted too, so an empty scene gives 1.
    census["scene nodes"] = countNodes(scene->getRootSceneNode());
    census["cameras"] = scene->getCameras().size();
    census["materials"] = countResources(Ogre::MaterialManager::getSingleton());
    census["textures"] = countResources(Ogre::TextureManager::getSingleton());
    census["meshes"] = countResources(Ogre::MeshManager::getSingleton());
    Ogre::RenderWindow* window = game.ogre().window();
    census["viewports"] = window->getNumViewports();
    Ogre::CompositorManager& compositors = Ogre::CompositorManager::getSingleton();
    // The compositor keys are made by operator[] only when some viewport has a chain; a game
    // without any chain has no such keys at all, not zeros, and maps that are compared must agree
    // on that.
    for (unsigned short i = 0; i < window->getNumViewports(); ++i) {
        Ogre::Viewport* viewport = window->getViewport(i);
        if (!compositors.hasCompositorChain(viewport))
            continue;
        Ogre::CompositorChain* chain = compositors.getCompositorChain(viewport);
        census["compositor instances"] += chain->getNumCompositors();
        for (Ogre::CompositorInstance* instance : chain->getCompositorInstances())
            census["enabled compositor instances"] += instance->getEnabled() ? 1 : 0;
    }
    lua_State* lua = ScriptManager::getSingleton()->getState();
    // The registry holds, among others, the references the bindings keep, so it grows with
    // anything held from C++ that is not let go.
    census["lua registry"] = countTable(lua, LUA_REGISTRYINDEX);
    // Pushes the globals table; lua_gettop turns its place into the absolute index countTable
    // needs, and the pop below drops the table again.
    lua_rawgeti(lua, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    census["lua globals"] = countTable(lua, lua_gettop(lua));
    lua_pop(lua, 1);
    GUIManager& gui = GUIManager::getSingleton();
    // Element counts of the text, picture and floating-text canvases.
    census["gui texts"] = gui.getTextCanvas()->size();
    census["gui pictures"] = gui.getImageCanvas()->size();
    census["gui floating texts"] = gui.getFloatingTextCanvas()->size();
    return census;
}

std::size_t scriptMemoryKilobytes()
{
    lua_State* lua = ScriptManager::getSingleton()->getState();
    // Two cycles: the first only runs the finalizers of the bound objects
    // it found dead (all of them have one); their memory goes in the second.
    lua_gc(lua, LUA_GCCOLLECT, 0);
    lua_gc(lua, LUA_GCCOLLECT, 0);
    // LUA_GCCOUNT gives the heap size in whole kilobytes.
    return static_cast<std::size_t>(lua_gc(lua, LUA_GCCOUNT, 0));
}

// Meshes are looked up by file pattern in each resource group and loaded from that group, so a
// mesh that exists only on disk is loaded too.
void loadAllMedia()
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const std::string& group : groups.getResourceGroups()) {
        const Ogre::StringVectorPtr meshes = groups.findResourceNames(group, "*.mesh");
        for (const std::string& mesh : *meshes)
            Ogre::MeshManager::getSingleton().load(mesh, group);
    }
    // Listed before any is loaded: a load must not change the list walked.
    std::vector<Ogre::ResourcePtr> materials;
    Ogre::MaterialManager& materialManager = Ogre::MaterialManager::getSingleton();
    for (auto it = materialManager.getResourceIterator(); it.hasMoreElements(); it.moveNext())
        materials.push_back(it.peekNextValue());
    // Loading a material loads the textures its techniques use.
    for (const Ogre::ResourcePtr& material : materials)
        material->load();
}

} // namespace Wyrmhollow::Testing
