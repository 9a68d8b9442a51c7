#pragma once

namespace Wyrmhollow {

// Lazily created process-wide instance of a manager: `getSingleton` creates it
// on first use, `destroySingleton` removes it (the next use creates a new one).
// A manager derives from Singleton<Manager> and, when its constructor is not
// public, declares `friend class Singleton<Manager>;`. A manager whose
// creation does more than set itself up (creates other managers, needs Ogre
// objects to exist) says so in its class comment.
template <class T>
class Singleton
{
public:
    static T& getSingleton()
    {
        if (!instance_)
            instance_ = new T();
        return *instance_;
    }

    // The instance, or null when none exists (never creates one).
    static T* getSingletonPtr() { return instance_; }

    static void destroySingleton()
    {
        delete instance_;
        instance_ = nullptr;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;

    static void setSingleton(T* instance) { instance_ = instance; }

private:
    inline static T* instance_ = nullptr;
};

} // namespace Wyrmhollow
