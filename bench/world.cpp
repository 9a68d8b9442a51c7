// Cost of the world manager's fifth-call pass, of spawning, and the drift of
// the world and real clocks. Prints medians; build in a Release tree for
// figures worth quoting.
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "tests/support/WorldFixture.h"
#include "world/SpawnList.h"
#include "world/WorldManager.h"

#include <OgreFrameListener.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::WorldFixture;
using Clock = std::chrono::steady_clock;

namespace {

// The fixture's two effects and two more, each driven by a script function.
const char* const fourEffects = R"(
local twoEffects = createWeatherEffects
function createWeatherEffects(wm)
  twoEffects(wm)
  local w = wm:addNewWeatherEffect("Wind", "UpdateSunHeight")
  w:addValue("CALM", -1, 20, 0.3, 20)
  w:addValue("STRONG", 0.6, 20, 2, 20)
  local f = wm:addNewWeatherEffect("Fog", "UpdateSunHeight")
  f:addValue("THIN", -1, 20, 0.5, 20)
  f:addValue("THICK", 0.5, 20, 2, 20)
end
function SetEnemyLevel(o, level, boss) o:setInt(enum.AttrLevel, level) end
)";

// Sorts a copy and returns the element at size / 2, which is the upper of the two middle values
// when the count is even: for {1, 2, 3, 4} it returns 3. Callers must pass at least one value.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Keeps the result as a double so that frames shorter than a microsecond keep their fraction.
double microseconds(Clock::time_point since)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - since).count();
}

// Makes a spawn point tagged "Farm", the same id as the nearer marker in passBenchmark, and
// registers it with the "Spawn" component. Its list holds the single type "Zombie" with weight
// 1.0, and its spawn rate is set to 0.
GameObject* spawnPoint(WorldFixture& fixture, const Ogre::Vector3& at)
{
    GameObject* point = fixture.object(at);
    point->setAttribute(AttrSpawnId, std::string("Farm"), false);
    ComponentManager::getSingleton().registerToComponent(point, "Spawn");
    auto* list = new SpawnList();
    list->addSpawnType("Zombie", 1.0f);
    list->setSpawnRate(0.0f);
    point->setSpawnList(AttrSpawnList, list);
    return point;
}

void passBenchmark()
{
    WorldFixture fixture(fourEffects);
    WorldManager& world = fixture.world();
    GameObject* hero = fixture.object(Ogre::Vector3::ZERO);
    world.start(0, 21, 0, 0);
    // Of the two markers, the "Farm" one lies 40 units from the hero at the origin and the "Mill"
    // one lies 400 units away.
    GameObject* beacon = fixture.object(Ogre::Vector3(40, 0, 0));
    beacon->setAttribute(AttrSpawnId, std::string("Farm"), false);
    beacon->setAttribute(AttrDropPointUsed, false, false);
    world.addDropPoint(beacon);
    GameObject* other = fixture.object(Ogre::Vector3(0, 0, 400));
    other->setAttribute(AttrSpawnId, std::string("Mill"), false);
    other->setAttribute(AttrDropPointUsed, false, false);
    world.addDropPoint(other);
    for (int i = 0; i < 50; ++i)
        spawnPoint(fixture, Ogre::Vector3(float(i * 10), 0, 100));
    world.selectClosestDropPoint();

    std::vector<double> passes, plain;
    for (int round = 0; round < 400; ++round) {
        // The hero moves more than 20 units between passes: the distance
        // rule runs every time.
        hero->setAttribute(AttrPosition, Ogre::Vector3(float(round % 2) * 30.0f, 0, 0), false);
        // Runs frames until one of them is a fifth-call pass. Each frame's time goes into passes
        // or plain, so every round adds one pass sample and up to four plain samples.
        for (;;) {
            // The count before the frame plus one is this frame's call number. With a count of 9,
            // 10 % 5 == 0, so the frame is timed as a pass.
            const bool pass = (WorldManager::getUpdateCount() + 1) % 5 == 0;
            auto start = Clock::now();
            fixture.frame(1.0f / 60.0f);
            (pass ? passes : plain).push_back(microseconds(start));
            if (pass)
                break;
        }
    }
    std::printf("world update, fifth-call pass (4 weather effects, 50 spawn points, 2 markers): "
                "%.1f us median\n",
                median(passes));
    std::printf("world update, other calls: %.3f us median\n", median(plain));
}

void spawnBenchmark()
{
    WorldFixture fixture(fourEffects);
    WorldManager& world = fixture.world();
    // The object at the origin is created for its position only, so its pointer is not kept.
    fixture.object(Ogre::Vector3::ZERO);
    world.start(0, 21, 0, 0);
    std::vector<GameObject*> points;
    for (int i = 0; i < 50; ++i)
        points.push_back(spawnPoint(fixture, Ogre::Vector3(float(i * 10), 0, 100)));

    // One point spawning every frame.
    points[0]->setAttribute(AttrSpawnEnabled, true, false);
    std::vector<double> single;
    for (int i = 0; i < 200; ++i) {
        auto start = Clock::now();
        fixture.componentFrame();
        // The microsecond figure is divided by 1000 so that spawn frames are reported in
        // milliseconds.
        single.push_back(microseconds(start) / 1000.0);
    }
    // This is read before the other 49 points are enabled, so it counts only the spawns of the
    // first point over those 200 frames.
    const int spawnedAlone = points[0]->getAttribute<SpawnList*>(AttrSpawnList)->getSpawned();
    // All fifty points of a beacon spawning in the same frame.
    for (GameObject* point : points)
        point->setAttribute(AttrSpawnEnabled, true, false);
    std::vector<double> together;
    for (int i = 0; i < 20; ++i) {
        auto start = Clock::now();
        fixture.componentFrame();
        together.push_back(microseconds(start) / 1000.0);
    }
    std::printf("one spawn (\"Create_\" hook, \"SetEnemyLevel\", 4 log lines, placement): "
                "%.3f ms median (%d spawns in %zu frames)\n",
                median(single), spawnedAlone, single.size());
    std::printf("frame with 50 spawn points firing together: %.2f ms median, %.2f ms worst\n",
                median(together), *std::max_element(together.begin(), together.end()));
}

void driftBenchmark()
{
    // At each rate, 600 * fps frames of 1 / fps seconds make 600 simulated seconds, or 600000 ms.
    // At 60 fps that is 36000 frames of about 16.667 ms.
    for (int fps : {30, 60, 144}) {
        WorldFixture fixture;
        WorldManager& world = fixture.world();
        world.start(0, 0, 0, 0);
        const float dt = 1.0f / float(fps);
        const int frames = 600 * fps;
        std::uint64_t truncatedReal = 0; // a clock that drops each frame's fraction
        for (int i = 0; i < frames; ++i) {
            fixture.frame(dt);
            // Casting the running sum to an integer drops each frame's fraction. At 60 fps every
            // frame adds 16, so the total is 576000 and the reported drift is -24000 ms (-4 %). At
            // 144 fps every frame adds 6, which gives -81600 ms.
            truncatedReal = std::uint64_t(double(truncatedReal) + double(dt) * 1000.0);
        }
        const double real = double(world.getRealMilliseconds());
        const double worldMs = double(world.getTimeSinceStart());
        // The real and truncating clocks are compared with 600000 ms, and dividing the difference
        // by 6000 gives a percentage. The world clock is compared with 720000000 ms, which is 1200
        // times that, and is divided by 7200000 to give its percentage.
        std::printf("%3d fps, 10 simulated minutes: real clock %+.0f ms (%.4f %%), world clock "
                    "%+.0f ms (%.4f %%); a clock truncating every frame: %+.0f ms (%.2f %%)\n",
                    fps, real - 600000.0, (real - 600000.0) / 6000.0, worldMs - 720000000.0,
                    (worldMs - 720000000.0) / 7200000.0, double(truncatedReal) - 600000.0,
                    (double(truncatedReal) - 600000.0) / 6000.0);
        // The manager is destroyed at the end of each rate so that the next rate does not start
        // from this one's clocks.
        WorldManager::destroySingleton();
    }
}

} // namespace

int main()
{
    passBenchmark();
    spawnBenchmark();
    driftBenchmark();
    return 0;
}
