#pragma once
#include <string>
#include <vector>

struct lua_State;

namespace Wyrmhollow {

class GameObject;

// One call of a global Lua function, as made by ScriptManager::callFunction:
// pushes the arguments, then looks the function up and runs it, both
// protected, and takes the typed result. Every failure is logged as the
// script run-time error line of the called name; nothing propagates. The
// Lua stack is restored to its height before the call when the call object
// goes away, failed or not.
class ScriptCall
{
public:
    ScriptCall(lua_State* state, const std::string& name);
    ~ScriptCall();
    ScriptCall(const ScriptCall&) = delete;
    ScriptCall& operator=(const ScriptCall&) = delete;

    // Arguments, pushed in call order. Engine objects go by pointer (the
    // script sees the engine's own object; null arrives as nil).
    void push(GameObject* object);
    void push(int value);
    void push(double value);
    void push(float value);
    void push(bool value);
    void push(const std::string& value);
    void push(const char* value);
    // An engine object of any other bound class, by pointer (null as nil);
    // the script never owns it. Defined in scripting/ScriptCallObjects.h,
    // which the calling file includes.
    template <typename T>
    void push(T* object);

    // Runs the function with the pushed arguments, asking for the given
    // number of results (0 or 1). False after a logged failure.
    bool run(int results);

    // Converts the single result. False (and the error line logged, the
    // out value untouched) when the result is of the wrong kind.
    bool take(std::string& out);
    bool take(bool& out);
    bool take(double& out);
    bool take(GameObject*& out);
    bool take(std::vector<std::string>& out); // nil gives an empty list

private:
    void logFailure(const std::string& reason) const;

    lua_State* state_;
    const std::string& name_;
    int top_;
    int arguments_ = 0;
};

} // namespace Wyrmhollow
