/*
 * Owns a game object's lights by name. Adding under a taken name switches off and deletes the old
 * light, and getLight finds a light by name. removeLight deletes one, update forwards a frame to
 * each in map order, and the destructor deletes all that remain.
 */
#include "graphics/LightList.h"

#include <stdexcept>

#include "graphics/WHLight.h"

#include <OgreRoot.h>

namespace Wyrmhollow {

LightList::LightList(GameObject* owner)
    : owner_(owner), sceneManager_(Ogre::Root::getSingleton().getSceneManager("SceneManager"))
{
    if (!owner_)
        throw std::invalid_argument("LightList: no owner object (nil)");
}

LightList::~LightList()
{
    for (auto& entry : lights_)
        delete entry.second;
}

WHLight* LightList::store(const std::string& name, WHLight* light)
{
    // operator[] inserts a null slot for a new name, so the check below only fires for a name
    // already in use.
    WHLight*& slot = lights_[name];
    if (slot) {
        // Nothing could reach the earlier light any more: switch it off.
        slot->setEnabled(false);
        delete slot;
    }
    slot = light;
    return light;
}

WHLight* LightList::addLightToSceneNode(std::string name, Ogre::Quaternion orientation,
                                        Ogre::Vector3 position)
{
    return store(name, new WHLight(owner_, orientation, position));
}

WHLight* LightList::addLightToBone(std::string name, std::string boneName,
                                   Ogre::Quaternion orientation, Ogre::Vector3 position)
{
    return store(name, new WHLight(owner_, boneName, orientation, position));
}

WHLight* LightList::getLight(std::string name) const
{
    auto it = lights_.find(name);
    return it == lights_.end() ? nullptr : it->second;
}

void LightList::removeLight(std::string name)
{
    auto it = lights_.find(name);
    if (it == lights_.end())
        return;
    // Deleted before the erase, while the iterator still holds the pointer.
    delete it->second;
    lights_.erase(it);
}

void LightList::update(const Ogre::FrameEvent& evt)
{
    for (auto& entry : lights_)
        entry.second->update(evt);
}

} // namespace Wyrmhollow
