#pragma once
// The definition of ScriptCall::push for engine objects of any bound class.
// Kept apart because it needs luabind, which is slow to compile.
#include "scripting/ScriptCall.h"

#include <luabind/luabind.hpp>

namespace Wyrmhollow {

template <typename T>
void ScriptCall::push(T* object)
{
    pushBound(object, [](lua_State* state, const void* pointer) {
        // Null arrives as nil; the script never owns the object.
        luabind::detail::pointer_converter().apply(state,
                                                   static_cast<T*>(const_cast<void*>(pointer)));
    });
}

} // namespace Wyrmhollow
