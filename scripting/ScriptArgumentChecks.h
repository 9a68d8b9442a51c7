#pragma once

namespace Wyrmhollow {

class GameObject;

// Scripts pass nil where an object is expected by mistake. These turn it
// into a std::invalid_argument naming the operation, which reaches the
// script as a Lua error, never a null that the operation follows.

// "<operation>: no <what> (nil)" when the pointer is null.
void requireArgument(const void* pointer, const char* operation, const char* what);

// The game object the operation works on ("<operation>: no game object (nil)").
GameObject& requireObject(GameObject* object, const char* operation);

} // namespace Wyrmhollow
