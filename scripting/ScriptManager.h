#pragma once
#include "scripting/ScriptCall.h"

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <stdexcept>

struct lua_State;

namespace Wyrmhollow {

class GameObject;

// A Lua error raised outside every protected call (a Lua "panic"): logged to
// the program log as "ERROR: Lua panic: <reason>" and thrown to the engine
// code that entered Lua, instead of Lua's abort.
class ScriptPanic : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One step of registering the script interface into a fresh Lua state.
struct ScriptInterfaceBlock
{
    std::string name;
    std::function<void(lua_State*)> registerInto;
};

// The engine's one Lua interpreter: owns the Lua state, registers the script
// interface into it, loads every "*.out" script of the group "Kestrun" and
// runs the calls from the engine into the scripts.
class ScriptManager
{
public:
    // The host, built (state, interface, scripts) on the first call after
    // start or after destroyInstance. The pointer is published before the
    // scripts run, so script code that calls back into the scripts while
    // they load reaches this same host. Building it creates whole subsystems
    // as a side effect: the interface's "instance" fields create the
    // ObjectManager and the ComponentManager with its components when they
    // do not exist yet, and the scripts' top-level code runs.
    static ScriptManager* getSingleton();
    // Closes the Lua state and deletes the host; the pointer is null after.
    static void destroyInstance();

    // The interface blocks registered by the next host, in order. The
    // standard list is the whole script interface; tests may choose fewer.
    static void setInterfaceBlocks(std::vector<ScriptInterfaceBlock> blocks);
    static void useStandardInterface();

    // Loads and runs one script file of the group "Kestrun".
    void loadScript(std::string fileName);

    // Calls the global Lua function `name` with the arguments, in order.
    // R is void (no result), std::string, bool, double, GameObject* or
    // std::vector<std::string>. A failure is logged as
    // "ERROR: Script run-time error in <name>, reason: <message>" and
    // gives the empty result ("", false, 0.0, null, empty list).
    template <typename R = void, typename... Args>
    R callFunction(const std::string& name, Args&&... args);

    // "Create_" + type, no arguments: the object the script returns.
    GameObject* callCreateScript(const std::string& type);
    // prefix + "_" + action + "_Target" (targetSide) or "_Source", with
    // (source, target).
    void callInteractionScript(const std::string& prefix, const std::string& action,
                               bool targetSide, GameObject* source, GameObject* target);
    // "Behaviour_" + name with the object.
    void callBehaviourScript(const std::string& behaviour, GameObject* object);

    lua_State* getState() const { return state_; }

private:
    ScriptManager();
    ~ScriptManager();
    ScriptManager(const ScriptManager&) = delete;
    ScriptManager& operator=(const ScriptManager&) = delete;

    void registerInterfaceAndLoadScripts();

    lua_State* state_;
};

template <typename R, typename... Args>
R ScriptManager::callFunction(const std::string& name, Args&&... args)
{
    ScriptCall call(state_, name);
    (call.push(std::forward<Args>(args)), ...);
    if constexpr (std::is_void_v<R>) {
        call.run();
    } else {
        R result{}; // left as it is when the call fails
        call.run(result);
        return result;
    }
}

} // namespace Wyrmhollow
