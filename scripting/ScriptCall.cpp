/*
 * Records the arguments of one global Lua function call as variant values, then replays them onto
 * the Lua stack inside a single lua_pcall whose C function is callProtected, reached with this
 * object as light userdata. runWith stores where the result goes; callProtected looks the name up,
 * pushes the arguments, calls with zero or one result and converts it. Failures come back either
 * as a Lua error value or as failure_, which the member functions set on a C++ exception or a
 * wrong result kind; both are logged and give false. The destructor resets the stack to the height
 * taken at construction.
 */
#include "scripting/ScriptCall.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "scripting/ScriptErrorText.h"
#include "scripting/ScriptObjectCache.h"
#include "scripting/ScriptObjectOwnership.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <exception>
#include <string>
#include <variant>
#include <vector>

namespace Wyrmhollow {

// The height is taken here, so the destructor also drops anything pushed onto this state after
// construction.
ScriptCall::ScriptCall(lua_State* state, const std::string& name)
    : state_(state), name_(name), top_(lua_gettop(state))
{
}

ScriptCall::~ScriptCall()
{
    lua_settop(state_, top_);
}

void ScriptCall::push(GameObject* object)
{
    arguments_.emplace_back(object);
}

void ScriptCall::push(int value)
{
    // Ints and floats are stored as doubles and all reach the script through lua_pushnumber.
    arguments_.emplace_back(static_cast<double>(value));
}

void ScriptCall::push(double value)
{
    arguments_.emplace_back(value);
}

void ScriptCall::push(float value)
{
    arguments_.emplace_back(static_cast<double>(value));
}

void ScriptCall::push(bool value)
{
    arguments_.emplace_back(value);
}

void ScriptCall::push(const std::string& value)
{
    arguments_.emplace_back(value);
}

void ScriptCall::push(const char* value)
{
    if (value)
        arguments_.emplace_back(std::string(value));
    else
        arguments_.emplace_back(static_cast<GameObject*>(nullptr)); // nil
}

void ScriptCall::pushBound(const void* object, void (*pushInto)(lua_State*, const void*))
{
    arguments_.emplace_back(BoundObject{object, pushInto});
}

bool ScriptCall::run()
{
    return runWith(std::monostate());
}

bool ScriptCall::run(std::string& out)
{
    return runWith(&out);
}

bool ScriptCall::run(bool& out)
{
    return runWith(&out);
}

bool ScriptCall::run(double& out)
{
    return runWith(&out);
}

bool ScriptCall::run(GameObject*& out)
{
    return runWith(&out);
}

bool ScriptCall::run(std::vector<std::string>& out)
{
    return runWith(&out);
}

bool ScriptCall::runWith(Result result)
{
    result_ = result;
    // Cleared on each run so that a failure of an earlier run does not fail this one.
    failure_.clear();
    // Neither push allocates, so no collector step (and no finaliser) can
    // run before the protected call.
    lua_pushcfunction(state_, &ScriptCall::callProtected);
    lua_pushlightuserdata(state_, this);
    // One argument and no message handler, so on failure the raw error value is at the top for
    // scriptErrorText; the destructor removes it.
    if (lua_pcall(state_, 1, 0, 0) != LUA_OK) {
        logFailure(scriptErrorText(state_, -1));
        return false;
    }
    // A clean return can still carry a failure, because pushArguments and convertResult record
    // theirs without raising a Lua error.
    if (!failure_.empty()) {
        logFailure(failure_);
        return false;
    }
    return true;
}

// Runs inside the protected call. A Lua error raised here jumps straight back
// to lua_pcall, past this frame: no object with a destructor may be alive
// across the Lua calls below, so the C++ work sits in member functions that
// return first, and C++ exceptions end there as a failure text.
int ScriptCall::callProtected(lua_State* state)
{
    ScriptCall* call = static_cast<ScriptCall*>(lua_touserdata(state, 1));
    // Drops the userdata so that the function lands at index 1 with the arguments above it.
    lua_settop(state, 0);
    lua_getglobal(state, call->name_.c_str());
    call->pushArguments();
    // A failed push skips the call; the values already pushed are dropped when lua_pcall returns.
    if (!call->failure_.empty())
        return 0;
    // Lua pads or cuts the results to this count, so a function that returns nothing still leaves
    // a nil at the top for convertResult.
    const int results = std::holds_alternative<std::monostate>(call->result_) ? 0 : 1;
    lua_call(state, static_cast<int>(call->arguments_.size()), results);
    if (results)
        call->convertResult();
    return 0;
}

void ScriptCall::pushArguments()
{
    try {
        for (const Argument& argument : arguments_) {
            if (const auto* object = std::get_if<GameObject*>(&argument)) {
                pushScriptObject(state_, *object);
            } else if (const auto* number = std::get_if<double>(&argument)) {
                lua_pushnumber(state_, *number);
            } else if (const auto* flag = std::get_if<bool>(&argument)) {
                lua_pushboolean(state_, *flag);
            } else if (const auto* bound = std::get_if<BoundObject>(&argument)) {
                bound->pushInto(state_, bound->object);
            } else {
                // The only alternative left is the string.
                const std::string& text = std::get<std::string>(argument);
                lua_pushlstring(state_, text.data(), text.size());
            }
        }
    } catch (const std::exception& exception) {
        failure_ = exception.what();
    }
}

void ScriptCall::convertResult()
{
    lua_State* const L = state_;
    if (std::string** text = std::get_if<std::string*>(&result_)) {
        if (lua_type(L, -1) != LUA_TSTRING) {
            failure_ = wrongResultText(L, "a string");
            return;
        }
        size_t length = 0;
        const char* bytes = lua_tolstring(L, -1, &length);
        (*text)->assign(bytes, length);
    } else if (bool** flag = std::get_if<bool*>(&result_)) {
        if (lua_type(L, -1) != LUA_TBOOLEAN) {
            failure_ = wrongResultText(L, "a boolean");
            return;
        }
        **flag = lua_toboolean(L, -1) != 0;
    } else if (double** number = std::get_if<double*>(&result_)) {
        // A numeric string such as "5" is refused here, although lua_tonumber would convert it.
        if (lua_type(L, -1) != LUA_TNUMBER) {
            failure_ = wrongResultText(L, "a number");
            return;
        }
        **number = lua_tonumber(L, -1);
    } else if (GameObject*** object = std::get_if<GameObject**>(&result_)) {
        luabind::detail::pointer_converter converter;
        if (converter.match(L, LUABIND_DECORATE_TYPE(GameObject*), -1) < 0) {
            failure_ = wrongResultText(L, "a GameObject or nil");
            return;
        }
        // The engine keeps the object it gets back (a "Create_" result): one
        // that a script constructor made becomes the object manager's.
        try {
            **object = takeOverScriptObject(L, -1);
        } catch (const std::exception& exception) {
            failure_ = exception.what();
        }
    } else if (auto** list = std::get_if<std::vector<std::string>*>(&result_)) {
        luabind::detail::pointer_converter converter;
        if (converter.match(L, LUABIND_DECORATE_TYPE(std::vector<std::string>*), -1) < 0) {
            failure_ = wrongResultText(L, "a stringvector or nil");
            return;
        }
        std::vector<std::string>* found =
            converter.apply(L, LUABIND_DECORATE_TYPE(std::vector<std::string>*), -1);
        **list = found ? *found : std::vector<std::string>();
    }
}

void ScriptCall::logFailure(const std::string& reason) const
{
    log("ERROR: Script run-time error in " + name_ + ", reason: " + reason);
}

} // namespace Wyrmhollow
