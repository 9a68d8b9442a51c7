#pragma once
#include <OgreColourValue.h>
#include <OgreVector.h>

#include <vector>

namespace Ogre {
class ManualObject;
}

namespace Wyrmhollow {

// Debug geometry in the scene of the global scene manager. Every call makes a
// new manual object and a coloured material (resource group "ManualLines")
// suffixed with the next value of a process-wide counter; the caller attaches
// the object to a node and destroys it through the scene manager.

// A circle of 70 vertices in the horizontal plane through (x, y, z): a
// closed line strip, "Circle<n>" with material "CircleMaterial<n>".
Ogre::ManualObject* drawCircle(float x, float y, float z, float radius, Ogre::ColourValue colour);
// The polyline through the points as a line list (p0 p1, p1 p2, ...):
// "Line<n>" with material "LineMaterial<n>".
Ogre::ManualObject* drawLines(std::vector<Ogre::Vector3> points, Ogre::ColourValue colour);
Ogre::ManualObject* drawLine(Ogre::Vector3 from, Ogre::Vector3 to, Ogre::ColourValue colour);

// Removes every drawing material (group "ManualLines"). Call once the
// drawings' scene manager is gone, as a restart does: the materials are not
// freed with their objects.
void destroyDrawingMaterials();

} // namespace Wyrmhollow
