// The whole frame of a running game with a crowd: the shipped suburb level
// started through the game loop, the hero, and 200 of the shipped zombies
// ("Create_Zombie", as the spawn points make them) placed around the hero
// and chasing it. The hero walks a slow circle and is kept alive, so the
// crowd chases it for the whole run.
//
// Without arguments it times the simulation frame on the main thread (CPU
// time of the thread, so the other programs of a shared machine count
// little): the GUI update, every component's update in the manager's
// order, the deferred deletions, the world update and the HUD, each with
// its median and 95th percentile over the measured frames, and the write of
// the frame's lines of the program log. The program log is made by the game
// loop as the game makes it, a file in the working folder, with nothing held
// in memory for the benchmark. "--ogre-log" makes it instead as Ogre would
// by itself (every line written and flushed on its own, and echoed to the
// standard output as Ogre's debugger output), for comparison, and "--no-log"
// makes a program log that keeps nothing (the lines are made and dropped),
// for the frame without the file. With "--render"
// it renders the level at 1280x720 instead and prints the wall time of a
// rendered frame, with and without the simulation in it.
//
// "--settle N" and "--frames N" set the frames run before and during the
// measurement (600 each by default), "--zombies N" the crowd (200).
//
// The figures are those of a crowd round the hero only if the crowd was made
// and came: the exit status is 1 when a zombie could not be made, when the
// game ended, or when at the end no more than half of the crowd stands within
// 10 m of the hero (a run too short for it to come fails so too).
//
// Needs an X display with a 24-bit screen of at least 1280x720 (Xvfb).
#include "components/PhysicsCharacterController.h"
#include "components/PhysicsComponent.h"
#include "core/ComponentManager.h"
#include "core/GameComponent.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/ObjectManager.h"
#include "core/SettingsStore.h"
#include "game/GameLoop.h"
#include "game/GameWiring.h"
#include "gui/GUIManager.h"
#include "gui/LogDisplayManager.h"
#include "scripting/ScriptManager.h"
#include "tests/support/MenuToLevel.h"
#include "tests/support/WindowedOgre.h"
#include "world/GameStates.h"
#include "world/WorldManager.h"

#include <OgreFrameListener.h>
#include <OgreLogManager.h>
#include <OgreRoot.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::playFromMenuToLevel;

namespace {

int Zombies = 200;
// Frames before the measured ones: ten seconds of play bring the crowd
// from its spawn ring (15 to 45 m out) round the hero. "--settle N" and
// "--frames N" change the counts (fewer for a profiler).
int SettlingFrames = 600;
int MeasuredFrames = 600;
const float FrameSeconds = 1.0f / 60.0f;

double nowMs(clockid_t clock)
{
    timespec t;
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1.0e6;
}

double threadMs() { return nowMs(CLOCK_THREAD_CPUTIME_ID); }

struct Spread
{
    double median, p95;
};

Spread spread(std::vector<double> values)
{
    if (values.empty())
        return {0.0, 0.0};
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values[std::min(values.size() - 1, values.size() * 95 / 100)]};
}

// Per component, the thread time of its update in the current frame.
class ComponentTimes : public ComponentManager::UpdateObserver
{
public:
    explicit ComponentTimes(std::size_t count) : frame_(count, 0.0) {}

    void componentUpdateStarting(std::size_t) override { start_ = threadMs(); }
    void componentUpdateFinished(std::size_t index) override
    {
        frame_[index] = threadMs() - start_;
    }
    const std::vector<double>& frame() const { return frame_; }

private:
    std::vector<double> frame_;
    double start_ = 0.0;
};

Ogre::FrameEvent frameEvent()
{
    Ogre::FrameEvent event{};
    event.timeSinceLastFrame = event.timeSinceLastEvent = FrameSeconds;
    return event;
}

// Main menu, name input, then the level, as a player gets there.
void startLevel(GameLoop& loop)
{
    const Ogre::FrameEvent event = frameEvent();
    loop.init();
    loop.beginRunning();
    loop.frameStarted(event);
    playFromMenuToLevel(loop, loop.getPlayerNameInput(), [&] { loop.frameStarted(event); });
    if (loop.getCurrentState() != GAMESTATE_RUNNING)
        std::printf("warning: the level runs in state %d, not GAMESTATE_RUNNING\n",
                    loop.getCurrentState());
}

// A shipped zombie, made as a spawn point makes one: "Create_Zombie", its
// level from the scripts, then its place.
GameObject* createZombie(const Ogre::Vector3& position)
{
    GameObject* zombie = ObjectManager::getSingleton().createObject("Zombie");
    if (!zombie)
        return nullptr;
    ScriptManager::getSingleton()->callFunction("SetEnemyLevel", zombie,
                                                WorldManager::getSingleton().dropPointsCleared(), false);
    zombie->setAttribute(AttrPosition, position, true);
    return zombie;
}

// Free spots on a ring around the hero: nothing of the level stands there.
std::vector<Ogre::Vector3> spawnSpots(const Ogre::Vector3& centre, int count)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f), distance(15.0f, 45.0f);
    std::vector<Ogre::Vector3> spots;
    for (int tries = 0; int(spots.size()) < count && tries < count * 100; ++tries) {
        const float a = angle(random), d = distance(random);
        const Ogre::Vector3 spot = centre + Ogre::Vector3(std::cos(a) * d, 0.0f, std::sin(a) * d);
        const bool crowded = std::any_of(spots.begin(), spots.end(), [&](const Ogre::Vector3& p) {
            return p.distance(spot) < 1.2f;
        });
        if (crowded)
            continue;
        // A vertical ray through the spot must meet nothing above the ground
        // (the level's ground is a flat static body of its own).
        const Ogre::Vector3 hit =
            PhysicsComponent::rayTestPoint(spot + Ogre::Vector3(0, 30, 0), spot, 0);
        if (hit.y > 0.5f)
            continue;
        spots.push_back(spot);
    }
    return spots;
}

// The hero walks a slow circle so the crowd keeps chasing, and never dies
// of the blows (a dead hero sends the zombies idling).
void moveHero(GameObject* hero, const Ogre::Vector3& centre, int frame)
{
    const float a = float(frame) * FrameSeconds * 0.2f;
    hero->setAttribute(AttrPosition, centre + Ogre::Vector3(std::cos(a) * 4.0f, 0.0f, std::sin(a) * 4.0f), true);
    hero->setAttribute(AttrHitPoints, hero->getAttribute<int>(AttrMaxHitPoints), false);
}

// How many zombies stand within the distance of the hero (across the ground).
int zombiesNear(GameObject* hero, const std::vector<int>& zombies, float distance)
{
    Ogre::Vector3 centre = hero->getAttribute<Ogre::Vector3>(AttrPosition);
    centre.y = 0.0f;
    int near = 0;
    for (int id : zombies) {
        GameObject* zombie = ObjectManager::getSingleton().findObject(id);
        if (!zombie)
            continue;
        Ogre::Vector3 p = zombie->getAttribute<Ogre::Vector3>(AttrPosition);
        p.y = 0.0f;
        near += p.distance(centre) <= distance ? 1 : 0;
    }
    return near;
}

// Prints how near the crowd stands; whether the game still runs and most of
// the crowd came within 10 m of the hero.
bool crowdCame(GameLoop& loop, GameObject* hero, const std::vector<int>& zombies)
{
    const int near = zombiesNear(hero, zombies, 10.0f);
    std::printf("zombies within 3 / 10 / 30 m of the hero at the end: %d / %d / %d of %zu\n",
                zombiesNear(hero, zombies, 3.0f), near, zombiesNear(hero, zombies, 30.0f), zombies.size());
    if (loop.getCurrentState() != GAMESTATE_RUNNING) {
        std::printf("the game ended (state %d): the figures are not those of a fight\n", loop.getCurrentState());
        return false;
    }
    if (zombies.empty() || 2 * near > int(zombies.size()))
        return true;
    std::printf("the crowd did not come round the hero: the figures are not those of a crowd\n");
    return false;
}

void printRow(const char* name, const std::vector<double>& values)
{
    const Spread s = spread(values);
    std::printf("%-20s %9.3f %9.3f\n", name, s.median, s.p95);
}

int simulate(GameLoop& loop, GameObject* hero, const Ogre::Vector3& centre,
             const std::vector<int>& zombies)
{
    ComponentManager& components = ComponentManager::getSingleton();
    ObjectManager& objects = ObjectManager::getSingleton();
    WorldManager& world = WorldManager::getSingleton();
    GUIManager& gui = GUIManager::getSingleton();
    ComponentTimes times(components.getComponents().size());
    components.setUpdateObserver(&times);
    const Ogre::FrameEvent event = frameEvent();

    std::vector<std::vector<double>> componentMs(components.getComponents().size());
    std::vector<double> wholeMs, componentsMs, deletionsMs, worldMs, hudMs, logMs;
    for (int frame = 0; frame < SettlingFrames + MeasuredFrames; ++frame) {
        moveHero(hero, centre, frame);
        // The order of the game loop's running state.
        const double t0 = threadMs();
        gui.update(event);
        const double t1 = threadMs();
        components.update(event);
        const double t2 = threadMs();
        objects.processDeferredDeletions(event);
        const double t3 = threadMs();
        world.update(event);
        const double t4 = threadMs();
        LogDisplayManager::getSingleton()->update();
        const double t5 = threadMs();
        loop.flushProgramLog();
        const double t6 = threadMs();
        if (frame < SettlingFrames)
            continue;
        if (frame == SettlingFrames) {
            std::printf("zombies within 3 / 10 / 30 m of the hero when measuring starts: %d / %d / %d\n",
                        zombiesNear(hero, zombies, 3.0f), zombiesNear(hero, zombies, 10.0f),
                        zombiesNear(hero, zombies, 30.0f));
            std::fflush(stdout); // a profiler waiting for this line starts now
        }
        wholeMs.push_back(t6 - t0);
        componentsMs.push_back(t2 - t1);
        deletionsMs.push_back(t3 - t2);
        worldMs.push_back(t4 - t3);
        hudMs.push_back((t1 - t0) + (t5 - t4));
        logMs.push_back(t6 - t5);
        for (std::size_t i = 0; i < componentMs.size(); ++i)
            componentMs[i].push_back(times.frame()[i]);
    }
    components.setUpdateObserver(nullptr);

    std::vector<double> loopMs;
    for (int frame = 0; frame < MeasuredFrames / 2; ++frame) {
        moveHero(hero, centre, SettlingFrames + MeasuredFrames + frame);
        const double start = threadMs();
        loop.frameStarted(event);
        loopMs.push_back(threadMs() - start);
    }

    std::printf("CPU milliseconds of the main thread per frame, %d frames after %d to settle\n",
                MeasuredFrames, SettlingFrames);
    std::printf("%-20s %9s %9s\n", "part", "median", "p95");
    printRow("whole frame", wholeMs);
    printRow("  all components", componentsMs);
    for (std::size_t i = 0; i < componentMs.size(); ++i)
        printRow(("    " + components.getComponents()[i]->getName()).c_str(), componentMs[i]);
    printRow("  deferred deletions", deletionsMs);
    printRow("  world update", worldMs);
    printRow("  GUI and HUD", hudMs);
    printRow("  program log file", logMs);
    printRow("frameStarted (loop)", loopMs);
    long atRest = 0;
    for (int id : zombies)
        if (GameObject* zombie = ObjectManager::getSingleton().findObject(id))
            if (zombie->attributeExists(AttrPhysicsCharacterController))
                atRest += static_cast<PhysicsCharacterController*>(
                              zombie->getAttribute<btKinematicCharacterController*>(AttrPhysicsCharacterController))
                              ->getStepsAtRest();
    std::printf("character steps taken at rest: %ld (of about %zu)\n", atRest,
                zombies.size() * std::size_t(SettlingFrames + MeasuredFrames + MeasuredFrames / 2));
    return crowdCame(loop, hero, zombies) ? 0 : 1;
}

int render(GameLoop& loop, Testing::WindowedOgre& ogre, GameObject* hero, const Ogre::Vector3& centre,
           const std::vector<int>& zombies)
{
    const int frames = 200;
    auto timeFrames = [&](int first) {
        std::vector<double> wall, cpu;
        for (int frame = 0; frame < frames; ++frame) {
            moveHero(hero, centre, first + frame);
            const double w = nowMs(CLOCK_MONOTONIC), c = nowMs(CLOCK_PROCESS_CPUTIME_ID);
            ogre.root()->renderOneFrame(FrameSeconds);
            wall.push_back(nowMs(CLOCK_MONOTONIC) - w);
            cpu.push_back(nowMs(CLOCK_PROCESS_CPUTIME_ID) - c);
        }
        return std::make_pair(spread(wall), spread(cpu));
    };
    for (int frame = 0; frame < SettlingFrames; ++frame) {
        moveHero(hero, centre, frame);
        ogre.root()->renderOneFrame(FrameSeconds);
    }
    const auto withSimulation = timeFrames(SettlingFrames);
    ogre.root()->removeFrameListener(&loop);
    const auto renderOnly = timeFrames(SettlingFrames + frames);
    std::printf("rendered frames at 1280x720, %d each after %d to settle (milliseconds)\n", frames,
                SettlingFrames);
    std::printf("%-28s %11s %9s %15s\n", "frame", "wall median", "wall p95", "process CPU med");
    std::printf("%-28s %11.3f %9.3f %15.3f\n", "simulation and rendering", withSimulation.first.median,
                withSimulation.first.p95, withSimulation.second.median);
    std::printf("%-28s %11.3f %9.3f %15.3f\n", "rendering only", renderOnly.first.median,
                renderOnly.first.p95, renderOnly.second.median);
    return crowdCame(loop, hero, zombies) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    bool rendering = false, ogreLog = false, noLog = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--render") == 0)
            rendering = true;
        else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            MeasuredFrames = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--settle") == 0 && i + 1 < argc)
            SettlingFrames = std::max(0, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--zombies") == 0 && i + 1 < argc)
            Zombies = std::max(0, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--ogre-log") == 0)
            ogreLog = true;
        else if (std::strcmp(argv[i], "--no-log") == 0)
            noLog = true;
    }
    installGameWiring();
    Testing::WindowedOgre ogre(1280, 720, Testing::TestLogs::ProgramLog::LeftToTheGame);
    // Made before the loop, the loop finds this log and leaves it as it is.
    if (ogreLog)
        Ogre::LogManager::getSingleton().createLog(ProgramLogName, false, true, false);
    else if (noLog)
        Ogre::LogManager::getSingleton().createLog(ProgramLogName, false, false, true);
    ogre.addCoreMedia();
    SettingsStore::getSingleton().load("settings.xml");
    GameLoop& loop = GameLoop::getSingleton();
    startLevel(loop);

    GameObject* hero = ObjectManager::getSingleton().findObject(0);
    if (!hero) {
        std::printf("the level made no hero (object 0)\n");
        return 1;
    }
    const Ogre::Vector3 centre = hero->getAttribute<Ogre::Vector3>(AttrPosition);
    const std::vector<Ogre::Vector3> spots = spawnSpots(centre, Zombies);
    std::vector<int> zombies;
    for (const Ogre::Vector3& spot : spots)
        if (GameObject* zombie = createZombie(spot))
            zombies.push_back(zombie->getID());
    std::printf("level state %d, %zu objects, %zu zombies\n", loop.getCurrentState(),
                ObjectManager::getSingleton().getObjectIds().size(), zombies.size());
    if (zombies.size() < spots.size() || (Zombies > 0 && zombies.empty())) {
        std::printf("%d zombies were asked for, %zu spots found for them, %zu made\n", Zombies, spots.size(),
                    zombies.size());
        return 1;
    }

    const int result =
        rendering ? render(loop, ogre, hero, centre, zombies) : simulate(loop, hero, centre, zombies);
    GameLoop::destroySingleton();
    GUIManager::destroySingleton();
    return result;
}
