#include "scripting/ScriptCall.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "scripting/ScriptErrorText.h"

#include <lua.hpp>
#include <boost/optional.hpp>
#include <luabind/luabind.hpp>

namespace Wyrmhollow {

namespace {

// Runs inside the protected call: looks the global up by the name below the
// arguments and calls it with them. The lookup goes through the global
// table's metatable, whose handlers may raise errors of their own; those are
// then caught like any error of the called function.
int callGlobalByName(lua_State* state)
{
    lua_getglobal(state, lua_tostring(state, 1));
    lua_replace(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

} // namespace

ScriptCall::ScriptCall(lua_State* state, const std::string& name)
    : state_(state), name_(name), top_(lua_gettop(state))
{
    lua_pushcfunction(state_, &callGlobalByName);
    lua_pushlstring(state_, name_.data(), name_.size());
}

ScriptCall::~ScriptCall()
{
    lua_settop(state_, top_);
}

void ScriptCall::push(GameObject* object)
{
    luabind::detail::pointer_converter().apply(state_, object);
    ++arguments_;
}

void ScriptCall::push(int value)
{
    lua_pushinteger(state_, value);
    ++arguments_;
}

void ScriptCall::push(double value)
{
    lua_pushnumber(state_, value);
    ++arguments_;
}

void ScriptCall::push(float value)
{
    lua_pushnumber(state_, value);
    ++arguments_;
}

void ScriptCall::push(bool value)
{
    lua_pushboolean(state_, value);
    ++arguments_;
}

void ScriptCall::push(const std::string& value)
{
    lua_pushlstring(state_, value.data(), value.size());
    ++arguments_;
}

void ScriptCall::push(const char* value)
{
    lua_pushstring(state_, value);
    ++arguments_;
}

bool ScriptCall::run(int results)
{
    if (lua_pcall(state_, arguments_ + 1, results, 0) == LUA_OK)
        return true;
    logFailure(scriptErrorText(state_, -1));
    return false;
}

bool ScriptCall::take(std::string& out)
{
    if (lua_type(state_, -1) != LUA_TSTRING) {
        logFailure(wrongResultText(state_, "a string"));
        return false;
    }
    size_t length = 0;
    const char* text = lua_tolstring(state_, -1, &length);
    out.assign(text, length);
    return true;
}

bool ScriptCall::take(bool& out)
{
    if (lua_type(state_, -1) != LUA_TBOOLEAN) {
        logFailure(wrongResultText(state_, "a boolean"));
        return false;
    }
    out = lua_toboolean(state_, -1) != 0;
    return true;
}

bool ScriptCall::take(double& out)
{
    if (lua_type(state_, -1) != LUA_TNUMBER) {
        logFailure(wrongResultText(state_, "a number"));
        return false;
    }
    out = lua_tonumber(state_, -1);
    return true;
}

bool ScriptCall::take(GameObject*& out)
{
    luabind::object result(luabind::from_stack(state_, -1));
    boost::optional<GameObject*> object = luabind::object_cast_nothrow<GameObject*>(result);
    if (!object) {
        logFailure(wrongResultText(state_, "a GameObject or nil"));
        return false;
    }
    out = *object;
    return true;
}

bool ScriptCall::take(std::vector<std::string>& out)
{
    luabind::object result(luabind::from_stack(state_, -1));
    boost::optional<std::vector<std::string>*> list =
        luabind::object_cast_nothrow<std::vector<std::string>*>(result);
    if (!list) {
        logFailure(wrongResultText(state_, "a stringvector or nil"));
        return false;
    }
    out = *list ? **list : std::vector<std::string>();
    return true;
}

void ScriptCall::logFailure(const std::string& reason) const
{
    log("ERROR: Script run-time error in " + name_ + ", reason: " + reason);
}

} // namespace Wyrmhollow
