#pragma once

struct lua_State;

namespace Wyrmhollow {

class GameObject;

// Pushes the script's view of an engine object (nil for null). One userdata
// per object is reused from call to call while it lives in Lua; the cache
// holds its userdata weakly, so the collector drops it once no script keeps
// it. The userdata never owns the object. Allocates: call it only where a
// Lua error is caught (inside a protected call or a bound function).
void pushScriptObject(lua_State* state, GameObject* object);

} // namespace Wyrmhollow
