#pragma once
#include <string>

struct lua_State;

namespace Wyrmhollow::Testing {

// Runs Lua source in the state; returns the error text, or "" when it ran.
// The stack is left as it was.
std::string runLua(lua_State* state, const std::string& code);
// tostring() of a Lua expression, or "error: " + the error text.
std::string luaText(lua_State* state, const std::string& expression);

} // namespace Wyrmhollow::Testing
