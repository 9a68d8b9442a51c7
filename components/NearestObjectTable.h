#pragma once
#include <OgreVector.h>

#include <map>

namespace Wyrmhollow {

class GameObject;

// AttrNearestGameObjects: per AttrObjectType, the objects inside the
// observer's query radius by ascending distance (the first found wins a tie).
// Rebuilt by the physics component every frame after its world step; the
// pointers are valid until the next frame's object deletions.
using NearestObjectsByDistance = std::map<float, GameObject*>;
using NearestObjectTable = std::map<int, NearestObjectsByDistance*>;

// AttrAvoidBeamHits: hit points of the forward rays by ascending distance
// from the object's position (the first found wins a tie).
using AvoidBeamTable = std::map<float, Ogre::Vector3>;

} // namespace Wyrmhollow
