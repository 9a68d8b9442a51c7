#pragma once
// The definition of ScriptCall::push for engine objects of any bound class.
// Kept apart because it needs luabind, which is slow to compile.
#include "scripting/ScriptCall.h"

#include <luabind/luabind.hpp>

namespace Wyrmhollow {

template <typename T>
void ScriptCall::push(T* object)
{
    luabind::detail::pointer_converter().apply(state_, object);
    ++arguments_;
}

} // namespace Wyrmhollow
