#include "scripting/ScriptOperatorGuard.h"

#include <lua.hpp>
#include <luabind/detail/class_registry.hpp>
#include <luabind/detail/class_rep.hpp>
#include <luabind/detail/object_rep.hpp>

#include <cstring>

namespace Wyrmhollow {

namespace {

// Whether the operand is one of luabind's objects whose class defines the
// operator.
bool operandAnswers(lua_State* state, int index, const char* name)
{
    if (lua_gettop(state) < index || !luabind::detail::get_instance(state, index))
        return false;
    lua_getfield(state, index, name);
    const bool defined = !lua_isnil(state, -1);
    lua_pop(state, 1);
    return defined;
}

// Upvalues: luabind's operator function and the operator's name. luabind is
// called only when one of the operands' classes defines the operator; its
// own "no such operator" path leaks the text of its error, and aborts when
// the left operand is not one of its objects.
int guardedOperator(lua_State* state)
{
    const char* name = lua_tostring(state, lua_upvalueindex(2));
    if (!operandAnswers(state, 1, name) && !operandAnswers(state, 2, name)) {
        // luabind's objects are only 8-byte aligned: their class is not
        // read here (no member call on them).
        return luaL_error(state, "no %s operator for a %s and a %s", name, luaL_typename(state, 1),
                          luaL_typename(state, 2));
    }
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

// The metamethods luabind answers itself; everything else in an instance
// metatable that is a C function is an operator.
bool isOperator(const char* key)
{
    static const char* const own[] = {"__gc", "__index", "__newindex", "__luabind_classrep"};
    if (std::strncmp(key, "__", 2) != 0)
        return false;
    for (const char* name : own)
        if (std::strcmp(key, name) == 0)
            return false;
    return true;
}

// Wraps the operators of the metatable on top of the stack.
void guardMetatable(lua_State* state)
{
    const int table = lua_gettop(state);
    lua_pushnil(state);
    while (lua_next(state, table)) {
        const bool wrap = lua_type(state, -2) == LUA_TSTRING && lua_iscfunction(state, -1) &&
                          lua_tocfunction(state, -1) != &guardedOperator && isOperator(lua_tostring(state, -2));
        if (wrap) {
            lua_pushvalue(state, -2);                          // key
            lua_pushvalue(state, -2);                          // luabind's function
            lua_pushvalue(state, -2);                          // the name as upvalue
            lua_pushcclosure(state, &guardedOperator, 2);
            lua_rawset(state, table);                          // same key: safe during lua_next
        }
        lua_pop(state, 1);
    }
}

void guardReference(lua_State* state, int reference)
{
    lua_rawgeti(state, LUA_REGISTRYINDEX, reference);
    if (lua_istable(state, -1))
        guardMetatable(state);
    lua_pop(state, 1);
}

} // namespace

void guardBoundOperators(lua_State* state)
{
    const luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(state);
    if (!registry)
        return;
    for (const auto& entry : registry->get_classes())
        if (entry.second)
            guardReference(state, entry.second->metatable_ref());
    guardReference(state, registry->cpp_instance());
}

} // namespace Wyrmhollow
