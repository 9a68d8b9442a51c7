#pragma once
#include <string>

struct lua_State;

namespace Wyrmhollow {

// The text of the Lua value at the index as an error reason: strings and
// numbers as Lua writes them, any other value as a fixed text naming its
// type (never a null string).
std::string scriptErrorText(lua_State* state, int index);

// The fixed reason for a result at the top of the stack that is not of the
// expected kind.
std::string wrongResultText(lua_State* state, const std::string& expected);

} // namespace Wyrmhollow
