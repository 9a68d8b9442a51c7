#pragma once

namespace Wyrmhollow {

class GameObject;

// The object an input component controls, kept by id and looked up in the
// ObjectManager on every use, so a deleted object is simply no longer there.
class ControlledObject
{
public:
    // The object becomes ObjectManager::getObject(id): none (logged by the
    // manager) for an id not in use.
    void set(int id);
    // Forgets the object when it is this one.
    void forget(const GameObject* object);
    // The object, or null when none is set or it no longer exists.
    GameObject* get() const;

private:
    static const int NoObject = -1;
    int id_ = NoObject;
};

} // namespace Wyrmhollow
