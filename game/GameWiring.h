#pragma once

namespace Wyrmhollow {

// Connects the object model to the layers above it, before anything creates
// a manager: hands ComponentManager the nineteen components in update order
// (KeyboardControl, Movement, Physics, MouseControl, Spawn, Camera,
// ParticleEffect, Projectile, Audio, Health, Inventory, Path, HighScore,
// Script, SceneNode, Behaviour, Mesh, Light, Animation), gives ObjectManager
// the script host's caller of "Create_" scripts and the interaction-list
// factory. Creates no manager and no component itself; calling it again
// changes nothing.
void installGameWiring();

} // namespace Wyrmhollow
