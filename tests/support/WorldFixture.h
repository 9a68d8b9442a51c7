#pragma once
// A headless world for the world tests: Ogre without a window and its scene
// manager "SceneManager", a script host loading the given Lua files, the GUI
// texts the world manager writes, the spawn component as the one component,
// and injected random values and spawn clock.
#include "tests/platform/TestFiles.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/LogCapture.h"

#include <OgreMath.h>
#include <OgreVector.h>

#include <cstdint>
#include <deque>
#include <string>

namespace Wyrmhollow {
class GameObject;
class WorldManager;
} // namespace Wyrmhollow

namespace Wyrmhollow::Testing {

// Hands out the queued unit values in order, then `fallback` forever.
class QueuedRandom : public Ogre::Math::RandomValueProvider
{
public:
    Ogre::Real getRandomUnit() override
    {
        ++calls;
        if (values.empty())
            return fallback;
        const float value = values.front();
        values.pop_front();
        return value;
    }
    std::deque<float> values;
    float fallback = 0.5f;
    int calls = 0;
};

class WorldFixture
{
public:
    // The standard scripts: weather effects, a recording event function, the
    // "Create_" hooks of "Zombie" and "Boss" and "SetEnemyLevel" (see the
    // .cpp), followed by `extraLua`.
    explicit WorldFixture(const std::string& extraLua = "");
    ~WorldFixture();
    WorldFixture(const WorldFixture&) = delete;
    WorldFixture& operator=(const WorldFixture&) = delete;

    WorldManager& world();
    LogCapture& gameLog() { return ogre_.gameLog(); }
    Ogre::SceneManager* sceneManager() { return ogre_.sceneManager(); }

    // Runs Lua in the host; returns the error text or "".
    std::string run(const std::string& code);
    // tostring() of a Lua expression.
    std::string lua(const std::string& expression);

    // One frame of the world manager of dt seconds.
    void frame(float dt);
    // Frames of dt until the next fifth-call pass has run.
    void toNextPass(float dt);
    // One frame of the component manager (spawn component).
    void componentFrame();

    // A bare object at the position (id 0 is the hero when made first).
    GameObject* object(const Ogre::Vector3& position);

    QueuedRandom random;
    std::uint64_t clockMs = 0; // the spawn lists' clock

private:
    HeadlessOgre ogre_;
    TempFolder folder_;
};

} // namespace Wyrmhollow::Testing
