#pragma once
#include "world/MeshGroupMap.h"

#include <chrono>
#include <functional>
#include <string>

namespace Wyrmhollow {

class GameObject;
class MeshData;

// The parts of a load that a phase timer tells apart. The rest of a load's
// time goes to making the objects, their rules and their scene nodes.
enum class LevelLoadPhase
{
    Parse,           // reading the content and the level file as XML
    Meshes,          // objects joining "Mesh": meshes load, entities appear
    CollisionShapes, // objects joining "Physics": collision shapes and bodies
    Lights,          // objects joining "Light" and the lights made for them
};

// Loads one level: its content file into mesh groups, then its level file
// into game objects (see SceneXMLParser). Made for one level start; the mesh
// groups go with it. The hero (object id 0) must exist before load.
class LevelLoader
{
public:
    // Nothing at all when levelFile is empty (not even the content file).
    // Passes on the readers' exceptions (Ogre exceptions, XmlError); objects
    // made before an error stay with the ObjectManager.
    void load(const std::string& levelFile, const std::string& contentFile);

    // A record of the group drawn with equal chance; null when the group does
    // not exist or is empty.
    MeshData* getRandomMeshData(const std::string& group);
    // A bare object for the first record of the group with exactly that mesh
    // file (AttrMeshName, AttrMeshGroup := the record's first group,
    // AttrObjectType, AttrPhysicsMass; no collision attributes); null when
    // there is none.
    GameObject* createObjectFromGroup(const std::string& group, const std::string& meshFile);

    MeshGroupMap& meshGroups() { return groups_; }

    // For measurements: hears the phase and length in seconds of every timed
    // step of later loads. Unset (the default), nothing is timed.
    using PhaseTimer = std::function<void(LevelLoadPhase phase, double seconds)>;
    void setPhaseTimer(PhaseTimer timer) { phaseTimer_ = std::move(timer); }
    // Runs the step and returns its result; with a phase timer set, reports
    // the step's length under the phase (also when the step throws).
    template <class Step>
    auto timed(LevelLoadPhase phase, Step&& step) -> decltype(step())
    {
        if (!phaseTimer_)
            return step();
        const StepClock clock{phaseTimer_, phase};
        return step();
    }

private:
    struct StepClock
    {
        const PhaseTimer& timer;
        LevelLoadPhase phase;
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        ~StepClock()
        {
            timer(phase, std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                             .count());
        }
    };

    MeshGroupMap groups_;
    PhaseTimer phaseTimer_;
};

} // namespace Wyrmhollow
