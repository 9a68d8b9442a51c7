#pragma once
#include "core/ScriptEnum.h"

// The mouse buttons, numbered as the input layer numbers them.
// Scripts read these constants in the table "enum" (see core/ScriptEnum.h).
#define WH_ENUM_MOUSE_BUTTONS(X) \
    X(MB_Left, 0) \
    X(MB_Right, 1) \
    X(MB_Middle, 2)

namespace Wyrmhollow {

enum MouseButton : int
{
    WH_ENUM_MOUSE_BUTTONS(WH_ENUMERATOR)
};

} // namespace Wyrmhollow
