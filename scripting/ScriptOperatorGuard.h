#pragma once

struct lua_State;

namespace Wyrmhollow {

// When neither operand of an operator (`a * b`, `a < b`, `a .. b`) has a
// class that defines it, luabind leaks the text of its error, and aborts the
// whole program when the left operand is not one of its objects
// (`false * manager`, `"x" .. obj`). Wraps the operators of every bound class
// so that such an expression is an ordinary Lua error instead. Call it once
// every class is registered.
void guardBoundOperators(lua_State* state);

} // namespace Wyrmhollow
