#include "scripting/ScriptManager.h"

#include "core/Log.h"
#include "scripting/ScriptErrorText.h"
#include "scripting/ScriptInterface.h"

#include <lua.hpp>
#include <OgreDataStream.h>
#include <OgreException.h>
#include <OgreResourceGroupManager.h>
#include <OgreStringVector.h>
#include <luabind/error.hpp>
#include <luabind/exception_handler.hpp>
#include <luabind/luabind.hpp>

#include <exception>

namespace Wyrmhollow {

namespace {

ScriptManager* instance = nullptr;

std::vector<ScriptInterfaceBlock>& interfaceBlocks()
{
    static std::vector<ScriptInterfaceBlock> blocks = standardScriptInterface();
    return blocks;
}

// An engine exception thrown inside a bound operation reaches the script as
// a Lua error carrying the exception's own text: Ogre's description, or the
// what() of any other exception. luabind's own errors keep their meaning
// (the error is already on the Lua stack, or a conversion failed).
void translateOgreException(lua_State* state, const Ogre::Exception& exception)
{
    lua_pushstring(state, exception.getDescription().c_str());
}

void translateException(lua_State* state, const std::exception& exception)
{
    if (dynamic_cast<const luabind::error*>(&exception) ||
        dynamic_cast<const luabind::cast_failed*>(&exception))
        throw;
    lua_pushstring(state, exception.what());
}

// A Lua error outside every protected call: Lua would abort the process
// after this returns, so the error is logged and leaves as a C++ exception
// to the engine code that entered Lua.
int logPanic(lua_State* state)
{
    const std::string reason = scriptErrorText(state, -1);
    try {
        writeProgramLog("ERROR: Lua panic: " + reason);
    } catch (...) {
        // No program log: the exception below still carries the reason.
    }
    throw ScriptPanic("Lua panic: " + reason);
}

} // namespace

ScriptManager* ScriptManager::getSingleton()
{
    if (!instance) {
        instance = new ScriptManager();
        try {
            instance->registerInterfaceAndLoadScripts();
        } catch (...) {
            delete instance;
            instance = nullptr;
            throw;
        }
    }
    return instance;
}

void ScriptManager::destroyInstance()
{
    delete instance;
    instance = nullptr;
}

void ScriptManager::setInterfaceBlocks(std::vector<ScriptInterfaceBlock> blocks)
{
    interfaceBlocks() = std::move(blocks);
}

void ScriptManager::useStandardInterface()
{
    interfaceBlocks() = standardScriptInterface();
}

ScriptManager::ScriptManager() : state_(luaL_newstate())
{
    static bool handlerRegistered = false;
    if (!handlerRegistered) {
        // The handler registered last is tried first.
        luabind::register_exception_handler<std::exception>(&translateException);
        luabind::register_exception_handler<Ogre::Exception>(&translateOgreException);
        handlerRegistered = true;
    }
    lua_atpanic(state_, &logPanic);
    luabind::open(state_);
    luaL_requiref(state_, "_G", luaopen_base, 1);
    luaL_requiref(state_, LUA_COLIBNAME, luaopen_coroutine, 1);
    luaL_requiref(state_, LUA_STRLIBNAME, luaopen_string, 1);
    luaL_requiref(state_, LUA_TABLIBNAME, luaopen_table, 1);
    luaL_requiref(state_, LUA_MATHLIBNAME, luaopen_math, 1);
    lua_settop(state_, 0);
}

ScriptManager::~ScriptManager()
{
    lua_close(state_);
}

void ScriptManager::registerInterfaceAndLoadScripts()
{
    for (const ScriptInterfaceBlock& block : interfaceBlocks()) {
        block.registerInto(state_);
        lua_settop(state_, 0);
    }
    // Without the group there is nothing to load, as with a group without
    // scripts.
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    if (!groups.resourceGroupExists("Kestrun"))
        return;
    Ogre::StringVectorPtr files = groups.findResourceNames("Kestrun", "*.out", false);
    for (const std::string& file : *files)
        loadScript(file.substr(file.find_last_of('/') + 1));
}

void ScriptManager::loadScript(std::string fileName)
{
    Ogre::DataStreamPtr stream =
        Ogre::ResourceGroupManager::getSingleton().openResource(fileName, "Kestrun", true);
    const std::string text = stream->getAsString();
    stream.reset();

    const int top = lua_gettop(state_);
    int status = luaL_loadbuffer(state_, text.data(), text.size(), "WH scripts");
    if (status == LUA_OK) {
        status = lua_pcall(state_, 0, 1, 0);
        if (status == LUA_ERRRUN)
            log("FATAL: Could not load script file " + fileName + ", reason: " +
                scriptErrorText(state_, -1));
    } else {
        log("FATAL: Could not load script file " + fileName + ", reason: " +
            scriptErrorText(state_, -1));
    }
    lua_settop(state_, top);
}

GameObject* ScriptManager::callCreateScript(const std::string& type)
{
    return callFunction<GameObject*>("Create_" + type);
}

void ScriptManager::callInteractionScript(const std::string& prefix, const std::string& action,
                                          bool targetSide, GameObject* source,
                                          GameObject* target)
{
    callFunction(prefix + "_" + action + "_" + (targetSide ? "Target" : "Source"), source, target);
}

void ScriptManager::callBehaviourScript(const std::string& behaviour, GameObject* object)
{
    callFunction("Behaviour_" + behaviour, object);
}

} // namespace Wyrmhollow
