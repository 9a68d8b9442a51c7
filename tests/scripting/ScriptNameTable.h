#pragma once
#include <string>

struct lua_State;

namespace Wyrmhollow::Testing {

// The text of tests/scripting/<name> (a Lua chunk kept beside the tests), or
// "" when it can not be read.
std::string readScriptTestFile(const std::string& name);

// member(class, name), a Lua C function: the member function a bound class
// gives its objects under the name (methods and operators live in the
// class's own table, which the class object does not expose to Lua), or nil
// when the first argument is not a bound class.
int classMember(lua_State* L);

} // namespace Wyrmhollow::Testing
