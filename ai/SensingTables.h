#pragma once
#include "world/ObjectTypes.h"

#include <OgreVector.h>

#include <map>

namespace Wyrmhollow {

class GameObject;

// The tables the physics sensing fills each frame and steering reads.
// AttrAvoidBeamHits: pointer to hit distance -> hit point, nearest first.
using AvoidBeamHits = std::map<float, Ogre::Vector3>;
// AttrNearestGameObjects: pointer to object type -> pointer to distance ->
// object, nearest first.
using NearestObjectsByDistance = std::map<float, GameObject*>;
using NearestGameObjects = std::map<ObjectType, NearestObjectsByDistance*>;

} // namespace Wyrmhollow
