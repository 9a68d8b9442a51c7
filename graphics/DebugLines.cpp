/*
 * Builds debug geometry as manual objects in the global scene manager, each with its own lit
 * material of the given colour in the "ManualLines" resource group. beginDrawing does the shared
 * setup for every drawing. It fetches the scene manager, throwing if there is none, advances the
 * counter to name the object and its material, puts the object in render queue 60 and begins it.
 * The public functions then add vertices and end the object. The materials stay in the group after
 * their objects are gone, until destroyDrawingMaterials clears it.
 */
#include "graphics/DebugLines.h"
#include "graphics/NumberChecks.h"

#include "core/GlobalSceneManager.h"

#include <OgreException.h>
#include <OgreManualObject.h>
#include <OgreMaterial.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreRenderOperation.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreTechnique.h>

namespace Wyrmhollow {

namespace {

const char* const LinesGroup = "ManualLines";
// Drawn after the deferred lighting, in their own colour, like other
// forward-drawn objects.
const Ogre::uint8 LinesRenderQueue = 60;
// Advanced before each use, so the first drawing is suffixed 1, and no two drawings share an
// object or material name.
unsigned drawingCounter = 0; // process-wide suffix of every drawing's names

Ogre::MaterialPtr createLineMaterial(const std::string& name, const Ogre::ColourValue& colour)
{
    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    // The group is created on the first drawing, not up front.
    if (!groups.resourceGroupExists(LinesGroup))
        groups.createResourceGroup(LinesGroup);
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create(name, LinesGroup);
    material->setReceiveShadows(false);
    Ogre::Technique* technique = material->getTechnique(0);
    technique->setLightingEnabled(true);
    Ogre::Pass* pass = technique->getPass(0);
    pass->setDiffuse(colour);
    pass->setAmbient(colour);
    // Diffuse, ambient and self-illumination all take the colour, so the line shows that colour
    // even where no light reaches it.
    pass->setSelfIllumination(colour);
    return material;
}

Ogre::SceneManager* sceneManager()
{
    Ogre::SceneManager* manager = getGlobalSceneManager();
    // Throws an ERR_INVALID_STATE exception instead of returning null, so callers never draw into
    // a missing manager.
    if (!manager)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALID_STATE, "No scene manager to draw into",
                    "DebugLines");
    return manager;
}

// A new manual object "<objectPrefix><n>" with its own material
// "<materialPrefix><n>", begun with the given operation.
Ogre::ManualObject* beginDrawing(const std::string& objectPrefix, const std::string& materialPrefix,
                                 const Ogre::ColourValue& colour,
                                 Ogre::RenderOperation::OperationType operation)
{
    Ogre::SceneManager* manager = sceneManager();
    const std::string suffix = std::to_string(++drawingCounter);
    Ogre::MaterialPtr material = createLineMaterial(materialPrefix + suffix, colour);
    Ogre::ManualObject* object = manager->createManualObject(objectPrefix + suffix);
    object->setRenderQueueGroup(LinesRenderQueue);
    // The material is looked up by name in the lines group, where createLineMaterial just made it.
    object->begin(material->getName(), operation, LinesGroup);
    return object;
}

} // namespace

Ogre::ManualObject* drawCircle(float x, float y, float z, float radius, Ogre::ColourValue colour)
{
    requireFinite("drawCircle", "centre", Ogre::Vector3(x, y, z));
    requireSize("drawCircle", "radius", radius);
    Ogre::ManualObject* circle =
        beginDrawing("Circle", "CircleMaterial", colour, Ogre::RenderOperation::OT_LINE_STRIP);
    // A step of pi/35 gives about 70 steps per full turn. The float sum of the steps decides
    // whether a vertex lands exactly on 2 pi.
    const float step = Ogre::Math::PI / 35.0f;
    const float fullCircle = 2.0f * Ogre::Math::PI;
    unsigned index = 0;
    for (float angle = 0; angle <= fullCircle; angle += step) {
        circle->position(x + radius * std::cos(angle), y, z + radius * std::sin(angle));
        circle->index(index++);
    }
    // Repeating index 0 brings the strip back to the first vertex, which closes the circle.
    circle->index(0);
    circle->end();
    return circle;
}

Ogre::ManualObject* drawLines(std::vector<Ogre::Vector3> points, Ogre::ColourValue colour)
{
    for (const Ogre::Vector3& point : points)
        requireFinite("drawLines", "point", point);
    Ogre::ManualObject* lines =
        beginDrawing("Line", "LineMaterial", colour, Ogre::RenderOperation::OT_LINE_LIST);
    // Each interior point is emitted twice so that consecutive pairs form segments. For example,
    // points a, b, c give a, b, b, c, which is drawn as ab and bc.
    for (size_t i = 0; i < points.size(); ++i) {
        lines->position(points[i]);
        if (i != 0 && i + 1 != points.size())
            lines->position(points[i]);
    }
    lines->end();
    return lines;
}

Ogre::ManualObject* drawLine(Ogre::Vector3 from, Ogre::Vector3 to, Ogre::ColourValue colour)
{
    // With two points neither is interior, so the list holds exactly one segment.
    return drawLines({from, to}, colour);
}

void destroyDrawingMaterials()
{
    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    // The check avoids clearing a group that no drawing has created yet. Clearing unloads and
    // removes every drawing material at once.
    if (groups.resourceGroupExists(LinesGroup))
        groups.clearResourceGroup(LinesGroup);
}

} // namespace Wyrmhollow
