#pragma once
#include <string>

namespace Wyrmhollow {

class GameObject;

// The animation requests scripts make on an object ("setAnimationState" and
// "removeAnimationState" of the script class GameObject). They go to the
// object's blend manager (AttrAnimationBlendManager); an object without one
// ignores them silently. An unknown state name raises the blend manager's
// exception, which reaches the script as a Lua error; so does nil for self.
void setAnimationState(GameObject* self, const std::string& name, float value = 1.0f, int mode = 0);
void removeAnimationState(GameObject* self, const std::string& name);

} // namespace Wyrmhollow
