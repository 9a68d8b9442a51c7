// Figures for behaviour and steering: one Behaviour component update with 100
// and 200 zombies running the shipped trees and behaviour scripts (steady
// frames, and frames in which every zombie enters a new leaf and so calls its
// Lua script), and the cost of one line-of-sight condition.
#include "ai/NoLOStoHero.h"
#include "ai/PathManager.h"
#include "core/ComponentManager.h"
#include "core/GameComponent.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "game/GameWiring.h"
#include "scripting/ScriptManager.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/LogCapture.h"

#include "PlatformConfig.h"

#include <OgreFrameListener.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace Wyrmhollow;

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed time since `start`, in milliseconds as a double, read from the steady clock so that
// adjusting the system clock cannot change a figure.
double milliseconds(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes its samples by value, so sorting leaves the caller's vector untouched. For an even count
// it returns the upper of the two middle values: 200 samples give index 100. It must not be given
// an empty vector; every caller here passes 21, 100 or 200 samples.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Walls of a small town: 8 x 8 blocks, each a square of four walls.
void buildTown(Graph& graph)
{
    // Each block takes four consecutive node ids, so block k owns ids 4k to 4k+3 and the 64 blocks
    // use ids 0 to 255.
    int id = 0;
    for (int bx = 0; bx < 8; ++bx)
        for (int bz = 0; bz < 8; ++bz)
        {
            // Blocks start 20 units apart from -80, so their origins run from -80 to 60 on each
            // axis, and each square is 8 units wide. For example, bx = bz = 4 gives corners (0,0)
            // to (8,8).
            const float x = -80.0f + bx * 20.0f;
            const float z = -80.0f + bz * 20.0f;
            const Ogre::Vector3 corners[] = {{x, 0, z}, {x + 8, 0, z}, {x + 8, 0, z + 8}, {x, 0, z + 8}};
            for (int c = 0; c < 4; ++c)
            {
                auto* node = new GraphNode(corners[c]);
                node->id_ = id + c;
                graph.nodes_[id + c] = node;
            }
            graph.invalidateWalls();
            for (int c = 0; c < 4; ++c)
                graph.addEdge(id + c, id + (c + 1) % 4, false);
            id += 4;
        }
}

// Makes the crowd, gives it one untimed update, times the steady frames and then the switching
// frames, prints the medians and destroys the crowd again.
void runCount(int zombies, GameComponent* behaviour, GameObject* hero, Testing::LogCapture& log)
{
    std::vector<int> ids;
    for (int i = 0; i < zombies; ++i)
    {
        GameObject* zombie = ObjectManager::getSingleton().createObject();
        // Each zombie turns 0.37 rad further round and stands 10 + i % 70 units out, so radii run
        // from 10 to 79. Zombie 5, for example, stands at angle 1.85 rad and radius 15.
        const float angle = i * 0.37f;
        zombie->setAttribute(AttrPosition, Ogre::Vector3(std::cos(angle) * (10 + i % 70), 0,
                                                         std::sin(angle) * (10 + i % 70)), false);
        zombie->setAttribute(AttrVelocity, Ogre::Vector3(1, 0, 0), false);
        zombie->setAttribute(AttrNewBehaviourTree, std::string("ZombieTree"), false);
        ObjectManager::getSingleton().registerToComponents(zombie, {"Behaviour"});
        ids.push_back(zombie->getID());
    }
    const Ogre::FrameEvent frame{};
    // This first update is kept out of the timings, so the steady figures start from zombies that
    // have each been updated once.
    behaviour->runUpdate(frame);

    std::vector<double> steady;
    for (int i = 0; i < 200; ++i)
    {
        const auto start = Clock::now();
        behaviour->runUpdate(frame);
        steady.push_back(milliseconds(start));
    }
    // The hero stands walled in; every other frame the walls are switched
    // off, so every zombie changes between "Wander" and "AttackPlayer",
    // entering the leaf with a script call.
    std::vector<double> switching;
    // Clearing the log here makes the count below include only lines written during the switching
    // frames.
    log.clear();
    for (int i = 0; i < 100; ++i)
    {
        // Even frames run with the path manager off and odd frames with it on; frame 0 is off.
        PathManager::getSingleton().setUsePathManager(i % 2 == 1);
        const auto start = Clock::now();
        behaviour->runUpdate(frame);
        switching.push_back(milliseconds(start));
    }
    size_t entered = 0;
    // Each log line containing ": entering " counts as one leaf entered. Dividing by the 100
    // frames gives the printed rate: 5000 lines, for instance, print 50.0.
    for (const std::string& line : log.lines())
        entered += line.find(": entering ") != std::string::npos;
    PathManager::getSingleton().setUsePathManager(true);
    std::printf("%d zombies: steady frame (all wandering) %.3f ms, frame with leaf changes %.3f ms (medians; %.1f leaves "
                "entered per frame)\n",
                zombies, median(steady), median(switching), entered / 100.0);
    // Destroying the zombies by id means the 200-zombie run starts without the 100 from the run
    // before.
    for (int id : ids)
        ObjectManager::getSingleton().destroyObject(id);
}

} // namespace

int main()
{
    installGameWiring();
    Testing::HeadlessOgre ogre;
    ogre.sceneManager();
    ogre.addResourceLocation(std::string(WH_RUN_DIR) + "/Core.dll", "Zip");
    // Called only for its side effect: the script manager exists before the Behaviour component is
    // fetched and updated.
    ScriptManager::getSingleton();
    GameComponent* behaviour = ComponentManager::getSingleton().getComponent("Behaviour");
    PathManager& paths = PathManager::getSingleton();
    paths.setUsePathManager(true);
    // 64 blocks of four walls give the 256 walls the line-of-sight figure refers to.
    buildTown(paths.getGraph());

    GameObject* hero = ObjectManager::getSingleton().createObject();
    // (4, 0, 4) is the centre of block (4, 4), whose square spans 0 to 8 on both axes.
    hero->setAttribute(AttrPosition, Ogre::Vector3(4, 0, 4), false); // inside a block
    hero->setAttribute(AttrHitPoints, 100, false);

    // One line-of-sight condition (256 walls).
    GameObject* probe = ObjectManager::getSingleton().createObject();
    // (-70, 60) lies outside every block, 2 units east of the block spanning x -80 to -72 and z 60
    // to 68.
    probe->setAttribute(AttrPosition, Ogre::Vector3(-70, 0, 60), false);
    NoLOStoHero condition;
    std::vector<double> sight;
    for (int round = 0; round < 21; ++round)
    {
        const int checks = 20000;
        const auto start = Clock::now();
        for (int i = 0; i < checks; ++i)
            condition.check(probe);
        // Converts a round to microseconds per check: a 40 ms round of 20000 checks gives 2 us.
        sight.push_back(milliseconds(start) * 1000.0 / checks);
    }
    std::printf("one line-of-sight condition: %.3f us (median of 21 rounds)\n", median(sight));

    for (int zombies : {100, 200})
        runCount(zombies, behaviour, hero, ogre.gameLog());

    // The singletons are torn down after both crowd runs have destroyed their zombies.
    ScriptManager::destroyInstance();
    ObjectManager::destroySingleton();
    ComponentManager::destroySingleton();
    PathManager::destroySingleton();
    return 0;
}
