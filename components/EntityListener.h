#pragma once

namespace Ogre {
class Entity;
}

namespace Wyrmhollow {

class GameObject;

// Told by the mesh component when an object's entity is replaced (its mesh
// name changed), in the same frame, so that helpers built on the entity
// (animation states, blend managers, mesh shapes) can be rebuilt before
// anything reads them again. The entity's scene node stays the same.
class EntityListener
{
public:
    virtual ~EntityListener() = default;
    // The old entity still exists and is still the object's AttrEntity.
    virtual void entityDestroying(GameObject* object, Ogre::Entity* entity) = 0;
    // The new entity is attached and stored as the object's AttrEntity.
    virtual void entityCreated(GameObject* object, Ogre::Entity* entity) = 0;
};

} // namespace Wyrmhollow
