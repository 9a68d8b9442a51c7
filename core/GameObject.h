#pragma once
#include "core/Attribute.h"

#include <OgreColourValue.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <boost/any.hpp>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Ogre {
class Camera;
class Entity;
class SceneNode;
class Timer;
} // namespace Ogre

namespace Wyrmhollow {

class Inventory;
class InteractionList;
class LightList;
class ParticleEffectList;
class SoundList;
class SpawnList;
class WeaponInventory;

// The highest number in the attribute list.
constexpr int highestListedAttribute()
{
    int highest = 0;
#define WH_HIGHEST_ATTRIBUTE(name, value) highest = value > highest ? value : highest;
    WH_ENUM_ATTRIBUTES(WH_HIGHEST_ATTRIBUTE)
#undef WH_HIGHEST_ATTRIBUTE
    return highest;
}

// An entity of the game world: an id and a bag of typed values keyed by
// Attribute. Created, numbered and destroyed only by ObjectManager.
//
// Every value keeps the exact type it was stored with; a typed read of
// another type fails. Pointer values are never owned: replacing or removing
// them, or destroying the object, leaves the pointee alone.
class GameObject
{
public:
    explicit GameObject(int id);
    ~GameObject();

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    int getID() const { return id_; }

    // Typed read. Throws Ogre's exception (number 0) "Attribute <id> not
    // found!" when absent and std::runtime_error when stored with another type.
    template <typename T>
    T getAttribute(Attribute attribute) const
    {
        return *find<T>(attribute);
    }

    template <typename T>
    void getAttribute(Attribute attribute, T& out) const
    {
        out = *find<T>(attribute);
    }

    // Stores or replaces the value (whatever type it had before).
    template <typename T>
    void setAttribute(Attribute attribute, T value, bool notify)
    {
        checkStorable<T>();
        slotFor(attribute) = std::move(value);
        if (notify)
            notifyAttributeChanged(attribute);
    }

    void setAttribute(Attribute attribute, const char* value, bool notify)
    {
        setAttribute(attribute, std::string(value), notify);
    }

    // Stores the value only when the attribute is absent (component defaults);
    // with notify set, the change is recorded in both cases.
    template <typename T>
    void addAttribute(Attribute attribute, T value, bool notify)
    {
        checkStorable<T>();
        boost::any& slot = slotFor(attribute);
        if (slot.empty())
            slot = std::move(value);
        if (notify)
            notifyAttributeChanged(attribute);
    }

    void addAttribute(Attribute attribute, const char* value, bool notify)
    {
        addAttribute(attribute, std::string(value), notify);
    }

    bool attributeExists(Attribute attribute) const { return stored(attribute) != nullptr; }
    // True when the attribute exists with a value of exactly this type.
    template <typename T>
    bool attributeHolds(Attribute attribute) const
    {
        return boost::any_cast<T>(stored(attribute)) != nullptr;
    }
    // Erases the value (0 or 1 erased); records no change.
    int removeAttribute(Attribute attribute);
    void notifyAttributeChanged(Attribute attribute);

    // Script-facing accessors; the attribute is given as its number.
    std::string getString(int attribute) const;
    int getInt(int attribute) const;
    float getFloat(int attribute) const;
    bool getBool(int attribute) const;
    Ogre::Vector3 getVector3(int attribute) const;
    Ogre::SceneNode* getSceneNode(int attribute) const;
    Ogre::Entity* getEntity(int attribute) const;
    Ogre::Camera* getCamera(int attribute) const;
    Ogre::Timer* getTimer(int attribute) const;
    // An object stored by id (as the physics sweep stores what a projectile
    // hit) is looked up afresh: null once it is gone.
    GameObject* getGameObject(int attribute) const;
    SoundList* getSoundList(int attribute) const;
    Inventory* getInventory(int attribute) const;
    WeaponInventory* getWeaponInventory(int attribute) const;
    ParticleEffectList* getParticleEffectList(int attribute) const;
    LightList* getLightList(int attribute) const;
    InteractionList* getInteractionList(int attribute) const;

    void setString(int attribute, const std::string& value);
    void setStringAndNotify(int attribute, const std::string& value);
    void setInt(int attribute, int value);
    void setFloat(int attribute, float value);
    void setBool(int attribute, bool value);
    void setBoolAndNotify(int attribute, bool value);
    void setVector2(int attribute, const Ogre::Vector2& value);
    void setVector3(int attribute, const Ogre::Vector3& value);
    void setVector3AndNotify(int attribute, const Ogre::Vector3& value);
    void setQuaternion(int attribute, const Ogre::Quaternion& value);
    void setColourValue(int attribute, const Ogre::ColourValue& value);
    void setGameObject(int attribute, GameObject* value);
    void setInventory(int attribute, Inventory* value);
    void setSpawnList(int attribute, SpawnList* value);
    void setStringList(int attribute, const std::vector<std::string>& value);
    // A new, freshly reset timer under AttrWeaponFireTimer. The object owns
    // the timers it makes: the one made by the previous call is freed now,
    // the last one with the object (a timer stored there by other code is
    // never freed).
    void setTimer();

private:
    friend class ObjectManager;

    template <typename T>
    static void checkStorable()
    {
        static_assert(!std::is_same<T, double>::value, "attributes hold float, not double");
        static_assert(!std::is_same<T, const char*>::value && !std::is_same<T, char*>::value,
                      "texts are stored as std::string");
        static_assert(!std::is_same<T, boost::any>::value, "store the value itself");
    }

    // Every attribute of the list in core/Attribute.h has a slot of its own
    // (an empty slot: absent); any other number, as scripts may pass, lives
    // in a map beside them (an entry there always holds a value: only
    // setAttribute and addAttribute make one, and both fill it).
    static constexpr unsigned SlotCount = unsigned(highestListedAttribute() + 1);

    // The value stored under the attribute, or null when it is absent.
    const boost::any* stored(Attribute attribute) const
    {
        if (unsigned(attribute) < SlotCount) {
            const boost::any& slot = slots_[unsigned(attribute)];
            return slot.empty() ? nullptr : &slot;
        }
        return storedElsewhere(attribute);
    }
    const boost::any* storedElsewhere(Attribute attribute) const;
    // The attribute's place, made (empty) when it has none.
    boost::any& slotFor(Attribute attribute)
    {
        if (unsigned(attribute) < SlotCount)
            return slots_[unsigned(attribute)];
        return others_[int(attribute)];
    }

    template <typename T>
    const T* find(Attribute attribute) const
    {
        const boost::any* slot = stored(attribute);
        if (!slot)
            throwNotFound(attribute);
        const T* value = boost::any_cast<T>(slot);
        if (!value)
            throwWrongType(attribute, typeid(T));
        return value;
    }

    [[noreturn]] static void throwNotFound(Attribute attribute);
    [[noreturn]] static void throwWrongType(Attribute attribute, const std::type_info& requested);

    bool destroyedByManager_;
    int id_;
    std::array<boost::any, SlotCount> slots_;
    std::map<int, boost::any> others_;
    std::unique_ptr<Ogre::Timer> timer_; // made by setTimer
};

} // namespace Wyrmhollow
