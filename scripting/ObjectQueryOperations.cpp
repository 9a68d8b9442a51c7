/*
 * Implements two script look-ups on an object: the ray through the centre of its camera's view,
 * and half the height of its entity's local bounding box. Both reject nil first.
 * getViewportTransform writes only the output pointers that are not null.
 */
#include "scripting/ObjectQueryOperations.h"

#include "core/Attribute.h"
#include "core/Exceptions.h"
#include "core/GameObject.h"
#include "scripting/ScriptArgumentChecks.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreRay.h>
#include <OgreSceneNode.h>
#include <OgreVector.h>

#include <string>

namespace Wyrmhollow {

void getViewportTransform(GameObject* self, Ogre::Vector3* origin, Ogre::Vector3* direction)
{
    requireObject(self, "getViewportTransform");
    if (!self->attributeExists(AttrCamera))
        throwOgreException(0, "Tried to get viewport transform from game object that has no camera", "ScripManager");
    const Ogre::Ray ray = self->getAttribute<Ogre::Camera*>(AttrCamera)->getCameraToViewportRay(0.5f, 0.5f);
    if (origin)
        *origin = ray.getPoint(0.0f);
    if (direction)
        *direction = ray.getDirection();
}

float getBBoxMiddleHeight(GameObject* self)
{
    requireObject(self, "getBBoxMiddleHeight");
    // The value is discarded; the read matters only because it throws when the attribute is
    // missing.
    self->getAttribute<Ogre::SceneNode*>(AttrEntitySceneNode);
    return self->getAttribute<Ogre::Entity*>(AttrEntity)->getBoundingBox().getHalfSize().y;
}

} // namespace Wyrmhollow
