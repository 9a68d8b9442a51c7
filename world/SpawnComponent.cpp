/*
 * Runs each registered spawn point once per frame. An enabled point ticks the spawn list held in
 * its attributes and moves any created object to a random spot of its area. Outlines of the area
 * and of the two radii are redrawn whenever the notification service reports that the point's
 * position changed, and are shown or hidden by the point's debug flag. The outline objects, the
 * spawn list and the type list are held as raw pointers in attributes, and unregistering frees
 * them.
 */
#include "world/SpawnComponent.h"

#include "core/GameObject.h"
#include "core/NotificationService.h"
#include "graphics/DebugLines.h"
#include "world/SpawnList.h"

#include <OgreManualObject.h>
#include <OgreMath.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Wyrmhollow {

namespace {

using LineObjects = std::vector<Ogre::ManualObject*>;

// Reads an attribute as T*, giving null when the attribute is absent or when reading it as T*
// throws std::runtime_error, so callers can delete or walk what it holds without checking its
// kind.
template <typename T>
T* heldPointer(GameObject* object, Attribute attribute)
{
    if (!object->attributeExists(attribute))
        return nullptr;
    try {
        return object->getAttribute<T*>(attribute);
    } catch (const std::runtime_error&) {
        return nullptr; // holds something else
    }
}

} // namespace

SpawnComponent::SpawnComponent()
    : GameComponent("Spawn")
{
}

void SpawnComponent::onObjectRegister(GameObject* object)
{
    object->addAttribute(AttrSpawnEnabled, false, false);
    object->addAttribute(AttrSpawnRate, 10000, false);
    // Example of the defaults: dimensions 30 by 10 give r = 15, hence an enabled radius of 65 and
    // a disabled radius of 35; without dimensions r is the radius, 5 unless already set.
    float r;
    if (object->attributeExists(AttrSpawnDimensionX)) {
        r = std::max(object->getAttribute<float>(AttrSpawnDimensionX),
                     object->getAttribute<float>(AttrSpawnDimensionZ)) / 2.0f;
    } else {
        object->addAttribute(AttrSpawnRadius, 5.0f, false);
        r = object->getAttribute<float>(AttrSpawnRadius);
    }
    object->addAttribute(AttrSpawnEnabledRadius, r + 50.0f, false);
    object->addAttribute(AttrSpawnDisabledRadius, r + 20.0f, false);
    object->addAttribute(AttrSpawnIsControlledByWorldManager, true, false);
    object->addAttribute(AttrSpawnShowDebugCircles, false, false);
    // The type list is heap-allocated here and freed in onObjectUnregister.
    if (!object->attributeExists(AttrSpawnTypes))
        object->setAttribute(AttrSpawnTypes, new std::vector<std::string>{"Zombie"}, false);
}

void SpawnComponent::onObjectUnregister(GameObject* object)
{
    destroyDebugCircles(object);
    if (object->attributeExists(AttrSpawnList)) {
        // A list name left by the level loader (its hook attached no list)
        // is only removed.
        delete heldPointer<SpawnList>(object, AttrSpawnList);
        // The attribute is removed even when it held no list pointer; deleting null does nothing.
        object->removeAttribute(AttrSpawnList);
    }
    if (auto* types = heldPointer<std::vector<std::string>>(object, AttrSpawnTypes)) {
        delete types;
        object->removeAttribute(AttrSpawnTypes);
    }
}

void SpawnComponent::destroyDebugCircles(GameObject* object)
{
    LineObjects* lines = heldPointer<LineObjects>(object, AttrSpawnDebugCircles);
    if (!lines)
        return;
    // Each outline is destroyed through the scene manager that made it.
    for (Ogre::ManualObject* line : *lines)
        line->_getManager()->destroyManualObject(line);
    delete lines;
    object->removeAttribute(AttrSpawnDebugCircles);
}

Ogre::Vector3 SpawnComponent::placement(GameObject* spawnPoint)
{
    float dx, dz;
    if (spawnPoint->attributeExists(AttrSpawnDimensionX)) {
        const float x = spawnPoint->getAttribute<float>(AttrSpawnDimensionX);
        const float z = spawnPoint->getAttribute<float>(AttrSpawnDimensionZ);
        // Each offset is a float within half a side either way; it is cut toward zero below.
        dx = Ogre::Math::RangeRandom(-x / 2.0f, x / 2.0f);
        dz = Ogre::Math::RangeRandom(-z / 2.0f, z / 2.0f);
    } else {
        const float r = spawnPoint->getAttribute<float>(AttrSpawnRadius);
        dx = Ogre::Math::RangeRandom(-r, r);
        dz = Ogre::Math::RangeRandom(-r, r);
    }
    const Ogre::Vector3 at = spawnPoint->getAttribute<Ogre::Vector3>(AttrPosition);
    // Example: radius 5, offsets 3.7 and -2.4, point at (100, 7, 50) gives (103, 0, 48); the
    // point's height is dropped.
    return Ogre::Vector3(at.x + std::trunc(dx), 0.0f, at.z + std::trunc(dz));
}

void SpawnComponent::update(const Ogre::FrameEvent&)
{
    NotificationService& notifications = NotificationService::getSingleton();
    for (GameObject* point : getRegisteredObjects()) {
        if (point->getAttribute<bool>(AttrSpawnEnabled)) {
            // An enabled point must hold a spawn list; the list decides whether anything is
            // created this frame.
            SpawnList* list = point->getAttribute<SpawnList*>(AttrSpawnList);
            if (GameObject* spawned = list->update())
                spawned->setAttribute(AttrPosition, placement(point), true);
        }
        // A moved point gets new outline objects, so the visibility flag is applied to them again.
        if (notifications.hasAttributeChanged(point, AttrPosition)) {
            drawDebugCircles(point);
            showDebugCircles(point, point->getAttribute<bool>(AttrSpawnShowDebugCircles));
        }
        if (notifications.hasAttributeChanged(point, AttrSpawnShowDebugCircles))
            showDebugCircles(point, point->getAttribute<bool>(AttrSpawnShowDebugCircles));
    }
}

void SpawnComponent::drawDebugCircles(GameObject* object)
{
    destroyDebugCircles(object);
    auto* lines = new LineObjects();
    // Stored before drawing, so the next redraw or the unregister finds and frees these outlines.
    object->setAttribute(AttrSpawnDebugCircles, lines, false);

    const Ogre::Vector3 p = object->getAttribute<Ogre::Vector3>(AttrPosition);
    const Ogre::ColourValue blue = Ogre::ColourValue::Blue;
    if (object->attributeExists(AttrSpawnDimensionX)) {
        const float hx = object->getAttribute<float>(AttrSpawnDimensionX) / 2.0f;
        const float hz = object->getAttribute<float>(AttrSpawnDimensionZ) / 2.0f;
        // Corners a and b lie on the lower-z edge, c and d on the higher-z edge; the four lines
        // drawn from them are the rectangle's sides.
        const Ogre::Vector3 a(p.x - hx, 0, p.z - hz), b(p.x + hx, 0, p.z - hz);
        const Ogre::Vector3 c(p.x - hx, 0, p.z + hz), d(p.x + hx, 0, p.z + hz);
        lines->push_back(drawLine(a, b, blue));
        lines->push_back(drawLine(a, c, blue));
        lines->push_back(drawLine(d, b, blue));
        lines->push_back(drawLine(d, c, blue));
    } else {
        lines->push_back(
            drawCircle(p.x, p.y, p.z, object->getAttribute<float>(AttrSpawnRadius), blue));
    }
    // The red and green circles show the disabled and enabled radii, drawn only for points the
    // world manager controls.
    if (object->getAttribute<bool>(AttrSpawnIsControlledByWorldManager)) {
        lines->push_back(drawCircle(p.x, p.y, p.z,
                                    object->getAttribute<float>(AttrSpawnDisabledRadius),
                                    Ogre::ColourValue::Red));
        lines->push_back(drawCircle(p.x, p.y, p.z,
                                    object->getAttribute<float>(AttrSpawnEnabledRadius),
                                    Ogre::ColourValue::Green));
    }
    // Each outline is attached under the root node of its own scene manager.
    for (Ogre::ManualObject* line : *lines)
        line->_getManager()->getRootSceneNode()->attachObject(line);
}

void SpawnComponent::showDebugCircles(GameObject* object, bool visible)
{
    if (LineObjects* lines = heldPointer<LineObjects>(object, AttrSpawnDebugCircles))
        for (Ogre::ManualObject* line : *lines)
            line->setVisible(visible);
}

} // namespace Wyrmhollow
