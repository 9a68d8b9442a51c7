#pragma once

#include <OgrePrerequisites.h>

namespace Wyrmhollow {

class GameObject;

// The look-ups scripts make on an object ("getViewportTransform" and
// "getBBoxMiddleHeight" of the script class GameObject).

// The ray of the object's camera (AttrCamera) through the centre of its
// view: origin and direction are overwritten. Without a camera: an Ogre
// exception (number 0), "Tried to get viewport transform from game object
// that has no camera".
void getViewportTransform(GameObject* self, Ogre::Vector3* origin, Ogre::Vector3* direction);

// Half the height of the local bounding box of the object's entity
// (AttrEntity); the object must also have AttrEntitySceneNode, else the
// attribute read throws.
float getBBoxMiddleHeight(GameObject* self);

} // namespace Wyrmhollow
