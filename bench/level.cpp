// Level loading under Xvfb with the game's nineteen components, the shipped
// scripts and the deferred shading, for the shipped suburb and a generated
// level of 300 nodes: the time of each phase of the load (medians), the
// meshes loaded afresh in every run; then the materials, scene nodes and
// objects after each of five restarts, which must not grow.
#include "core/ObjectManager.h"
#include "game/GameWiring.h"
#include "gui/GUIManager.h"
#include "tests/platform/TestFiles.h"
#include "tests/support/GameManagers.h"
#include "tests/support/WindowedOgre.h"
#include "world/LevelLoader.h"

#include <Ogre.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

using namespace Wyrmhollow;

namespace {

// Parse, meshes, collision shapes, lights: the order of LevelLoadPhase.
const int Phases = 4;

// Trees, houses (with door and collision shape), static crates, props and
// a street lamp in every tenth node, on a grid.
std::string generatedLevel(int nodes)
{
    // Five userData fragments, indexed by kind. Entry 3 joins two adjacent literals, so a prop
    // node gets both a groups and a collision_type property.
    const char* const kinds[] = {
        "<property name=\"groups\" type=\"STRING\" data=\"tree\"/>",
        "<property name=\"groups\" type=\"STRING\" data=\"building\"/>",
        "<property name=\"collision_type\" type=\"STRING\" data=\"static\"/>",
        "<property name=\"groups\" type=\"STRING\" data=\"props\"/>"
        "<property name=\"collision_type\" type=\"STRING\" data=\"prop\"/>",
        "<property name=\"groups\" type=\"STRING\" data=\"road_lamp_post\"/>"};
    std::string text = "<scene><nodes>\n";
    for (int i = 0; i < nodes; ++i) {
        // Every tenth node (i % 10 == 9) becomes a lamp post; the others cycle through i % 4. For
        // example, i = 9 gives 4, i = 10 gives 2 and i = 13 gives 1.
        const int kind = i % 10 == 9 ? 4 : i % 4;
        // The grid is 20 nodes wide with a spacing of 12: x runs from -120 to 108, and for 300
        // nodes z runs over 15 rows from -90 to 78. Only kind 2 gets an entity, crate.mesh.
        text += "<node name=\"n" + std::to_string(i) + "\"><position x=\"" +
                std::to_string((i % 20) * 12 - 120) + "\" y=\"0\" z=\"" +
                std::to_string((i / 20) * 12 - 90) +
                "\"/><quaternion x=\"0\" y=\"0\" z=\"0\" w=\"1\"/>" +
                (kind == 2 ? "<entity name=\"e\" meshFile=\"crate.mesh\"/>" : "") + "<userData>" +
                kinds[kind] + "</userData></node>\n";
    }
    return text + "</nodes></scene>\n";
}

std::size_t materialCount()
{
    // Counts the registered materials by walking the resource iterator.
    auto materials = Ogre::MaterialManager::getSingleton().getResourceIterator();
    return static_cast<std::size_t>(std::distance(materials.begin(), materials.end()));
}

std::size_t sceneNodeCount(const Ogre::Node* node)
{
    // Starts at 1, so the count includes the given node itself.
    std::size_t count = 1;
    for (const Ogre::Node* child : node->getChildren())
        count += sceneNodeCount(child);
    return count;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct LoadTimes
{
    // Total wall time in ms for one load. phases is indexed by LevelLoadPhase and accumulates ms
    // per phase. objects is the object count right after the load.
    double total = 0;
    std::array<double, Phases> phases{};
    std::size_t objects = 0;
};

// One load in a fresh game, the meshes unloaded first so that they load anew.
LoadTimes timedLoad(Testing::WindowedOgre& ogre, const std::string& level)
{
    // Meshes are unloaded before the game is built so that each run loads them anew; the
    // GameManagers lives until this function returns.
    Ogre::MeshManager::getSingleton().unloadAll();
    Testing::GameManagers game(ogre.camera());
    LoadTimes times;
    LevelLoader loader;
    loader.setPhaseTimer([&](LevelLoadPhase phase, double seconds) {
        // Adds rather than assigns, so repeated reports for one phase sum.
        times.phases[static_cast<int>(phase)] += seconds * 1000.0;
    });
    const auto start = std::chrono::steady_clock::now();
    loader.load(level, "suburb_content.xml");
    times.total = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                      .count();
    times.objects = ObjectManager::getSingleton().getObjectIds().size();
    // The frame is rendered after the clock stops, so it is not part of total.
    ogre.renderFrame();
    return times;
}

} // namespace

int main()
{
    // A display is required because the fixture opens a window.
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "No display: run under xvfb-run.\n");
        return 1;
    }
    installGameWiring();
    Testing::WindowedOgre ogre(640, 480);
    ogre.addCoreMedia();
    Testing::TempFolder folder("wh-bench-level");
    // The generated level is written to a temporary folder and added to the Kestrun group, so the
    // loader finds generated.xml by name, like suburb.xml.
    Testing::writeFile(folder / "generated.xml", generatedLevel(300));
    ogre.addResourceLocation(folder.path().string(), "FileSystem", "Kestrun");

    const int runs = 9;
    std::printf("level load, median of %d runs, ms (objects = total less the phases:\n"
                "objects, rules, scene nodes, item and drop point scripts)\n",
                runs);
    std::printf("%-14s %8s %8s %8s %8s %8s %8s %8s\n", "level", "total", "parse", "objects",
                "meshes", "shapes", "lights", "objects#");
    for (const char* level : {"suburb.xml", "generated.xml"}) {
        std::vector<double> totals, rest;
        std::array<std::vector<double>, Phases> phases;
        std::size_t objects = 0;
        for (int run = 0; run < runs; ++run) {
            const LoadTimes times = timedLoad(ogre, level);
            totals.push_back(times.total);
            double phased = 0;
            for (int p = 0; p < Phases; ++p) {
                phases[p].push_back(times.phases[p]);
                phased += times.phases[p];
            }
            // The time outside the four phases is printed in the "objects" column.
            rest.push_back(times.total - phased);
            // Only the last run's object count is kept and printed.
            objects = times.objects;
        }
        // Columns follow the header: parse is phases[0], then the remainder, then meshes, shapes
        // and lights from phases[1..3].
        std::printf("%-14s %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8zu\n", level, median(totals),
                    median(phases[0]), median(rest), median(phases[1]), median(phases[2]),
                    median(phases[3]), objects);
    }

    // Six iterations: 0 is printed as the first load and 1 to 5 as restarts. Each builds a new
    // GameManagers, and the previous one ends with its iteration, so growing counts would show
    // what survives a restart.
    for (int restart = 0; restart <= 5; ++restart) {
        Testing::GameManagers game(ogre.camera());
        LevelLoader().load("suburb.xml", "suburb_content.xml");
        ogre.renderFrame();
        std::printf("%s %d: %zu objects, %zu materials, %zu scene nodes\n",
                    restart == 0 ? "first load" : "restart", restart,
                    ObjectManager::getSingleton().getObjectIds().size(), materialCount(),
                    sceneNodeCount(ogre.sceneManager()->getRootSceneNode()));
    }
    std::printf("(Xvfb and llvmpipe on a shared machine: figures are noisy)\n");
    GUIManager::destroySingleton();
    return 0;
}
