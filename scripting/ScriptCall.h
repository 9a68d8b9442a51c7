#pragma once
#include <string>
#include <variant>
#include <vector>

struct lua_State;

namespace Wyrmhollow {

class GameObject;

// One call of a global Lua function, as made by ScriptManager::callFunction:
// the arguments are recorded first; run then pushes them, looks the function
// up, calls it and converts its result, all inside one protected call, so
// that no Lua error (a failing `__gc` finaliser run by an allocation among
// them) can escape to the engine. Every failure is logged as the script
// run-time error line of the called name; nothing propagates. The Lua stack
// is restored to its height before the call when the call object goes away,
// failed or not.
class ScriptCall
{
public:
    ScriptCall(lua_State* state, const std::string& name);
    ~ScriptCall();
    ScriptCall(const ScriptCall&) = delete;
    ScriptCall& operator=(const ScriptCall&) = delete;

    // Arguments, in call order. Engine objects go by pointer (the script sees
    // the engine's own object; null arrives as nil).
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

    // Runs the function with the arguments; the overloads with an out value
    // take its single result. False after a logged failure (the out value is
    // then untouched): an error, or a result of the wrong kind (a
    // stringvector result may also be nil, giving an empty list; an object
    // result may be nil, giving null).
    bool run();
    bool run(std::string& out);
    bool run(bool& out);
    bool run(double& out);
    bool run(GameObject*& out);
    bool run(std::vector<std::string>& out);

private:
    // An engine object of another bound class with the function that pushes
    // it (made by the push template, which knows its type).
    struct BoundObject
    {
        const void* object;
        void (*pushInto)(lua_State* state, const void* object);
    };
    using Argument = std::variant<GameObject*, double, bool, std::string, BoundObject>;

    void pushBound(const void* object, void (*pushInto)(lua_State*, const void*));
    using Result = std::variant<std::monostate, std::string*, bool*, double*, GameObject**,
                                std::vector<std::string>*>;

    static int callProtected(lua_State* state);
    bool runWith(Result result);
    void pushArguments();
    // Converts the value on top of the stack into result_; sets failure_
    // when it is of the wrong kind.
    void convertResult();
    void logFailure(const std::string& reason) const;

    lua_State* state_;
    const std::string& name_;
    int top_;
    std::vector<Argument> arguments_;
    Result result_;
    std::string failure_;
};

} // namespace Wyrmhollow
