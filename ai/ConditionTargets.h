#pragma once
#include <OgreVector.h>

#include <functional>

namespace Wyrmhollow {

class GameObject;

// What the conditions and behaviour nodes look at besides the object itself:
// the hero (object 0) and the beacon (the selected drop point). Both are
// looked up anew on every call and may be null.
namespace ConditionTargets {

// The hero, or null when there is no object 0 (nothing is logged).
GameObject* hero();
// True when the hero exists and has more than 0 hit points.
bool heroAlive();

// The world's selected drop point, or null when none is selected (or there
// is no world). A lookup installed here answers instead (for tests).
GameObject* beacon();
using BeaconLookup = std::function<GameObject*()>;
void setBeaconLookup(BeaconLookup lookup);

// Distance between the positions of two objects.
float distanceBetween(const GameObject* a, const GameObject* b);

} // namespace ConditionTargets
} // namespace Wyrmhollow
