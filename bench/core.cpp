// Figures for the per-frame core: typed attribute reads, change notification,
// one component manager update and deleting every object.
#include "core/ComponentManager.h"
#include "core/GameComponent.h"
#include "core/GameObject.h"
#include "core/NotificationService.h"
#include "core/ObjectManager.h"
#include "game/GameWiring.h"

#include <OgreFrameListener.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace Wyrmhollow;

namespace {

using Clock = std::chrono::steady_clock;

// Volatile sinks stop the compiler from dropping reads whose results are otherwise unused.
volatile float floatSink;
volatile size_t sizeSink;

// Median over several repetitions of the nanoseconds one call of `run` takes.
double medianNs(int repetitions, const std::function<void()>& setUp, const std::function<void()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        // setUp runs before the clock starts, so only `run` is timed. With 7 repetitions the
        // median is the sorted element at index 3.
        setUp();
        const auto start = Clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// What a typical component does per frame: a typed read and a change query
// for each registered object.
class BenchComponent : public GameComponent
{
public:
    explicit BenchComponent(const std::string& name) : GameComponent(name) {}

    // For each registered object, reads the position's x and asks whether the position changed
    // this frame. The sum goes to the volatile sink so the work is kept.
    void update(const Ogre::FrameEvent&) override
    {
        NotificationService& notifications = NotificationService::getSingleton();
        float sum = 0.0f;
        for (GameObject* object : getRegisteredObjects()) {
            sum += object->getAttribute<Ogre::Vector3>(AttrPosition).x;
            if (notifications.hasAttributeChanged(object, AttrPosition))
                sum += 1.0f;
        }
        floatSink = sum;
    }
};

// Every object createObjects makes registers with all five components, so 1000 objects mean 5000
// registrations.
const std::vector<std::string> ComponentNames = {"Movement", "Physics", "SceneNode", "Mesh",
                                                 "Animation"};

void createObjects(int count)
{
    ObjectManager& objects = ObjectManager::getSingleton();
    for (int i = 0; i < count; ++i) {
        GameObject* object = objects.createObject();
        // Each object gets a distinct position, x = i.
        object->setAttribute(AttrPosition, Ogre::Vector3(float(i), 0.0f, 0.0f), false);
        objects.registerToComponents(object, ComponentNames);
    }
}

void typedReads()
{
    GameObject* object = ObjectManager::getSingleton().createObject();
    // Fills attributes 100 to 139 with ints, so the typed reads below search a populated object
    // rather than one holding only the attribute read.
    for (int a = 100; a < 140; ++a)
        object->setAttribute(Attribute(a), a, false);
    object->setAttribute(AttrWalkingSpeed, 2.0f, false);
    object->setAttribute(AttrPosition, Ogre::Vector3(1, 2, 3), false);
    object->setAttribute(AttrMeshName, std::string("zombie_with_a_long_name.mesh"), false);

    const int reads = 1000000;
    struct Kind { const char* name; std::function<void()> read; };
    // Each entry performs one million reads of a single type. Its per-read cost is the median
    // total divided by `reads`.
    const Kind kinds[] = {
        {"float", [&] { for (int i = 0; i < reads; ++i) floatSink = object->getAttribute<float>(AttrWalkingSpeed); }},
        {"Vector3", [&] { for (int i = 0; i < reads; ++i) floatSink = object->getAttribute<Ogre::Vector3>(AttrPosition).y; }},
        {"std::string", [&] { for (int i = 0; i < reads; ++i) sizeSink = object->getAttribute<std::string>(AttrMeshName).size(); }},
    };
    for (const Kind& kind : kinds) {
        const double ns = medianNs(7, [] {}, kind.read) / reads;
        std::printf("typed read (%s, 45 attributes held): %.1f ns\n", kind.name, ns);
    }
    ObjectManager::getSingleton().deleteAllObjects();
}

void notifications()
{
    // A frame: 500 objects x 5 notified attributes, the same queried, then advance.
    std::vector<GameObject*> objects;
    for (int i = 0; i < 500; ++i)
        objects.push_back(ObjectManager::getSingleton().createObject());
    // Five attributes on each of 500 objects make 2500 notifications per frame, which is why both
    // timings divide by frames * 2500.
    const Attribute attributes[] = {AttrPosition, AttrOrientation, AttrMeshName, AttrCameraYaw,
                                    AttrScaling};
    NotificationService& service = NotificationService::getSingleton();
    service.advanceFrame();
    const int frames = 200;
    const double notifyNs = medianNs(7, [] {}, [&] {
        for (int f = 0; f < frames; ++f) {
            for (GameObject* object : objects)
                for (Attribute a : attributes)
                    service.notifyAttributeChanged(object, a);
            // Each frame is closed with advanceFrame inside the timed loop, so the notify figure
            // includes its cost, as the printed label states.
            service.advanceFrame();
        }
    }) / (frames * 2500.0);
    // The queries repeat the same 2500 pairs each frame without advancing, 500000 queries per
    // repetition.
    const double queryNs = medianNs(7, [] {}, [&] {
        size_t found = 0;
        for (int f = 0; f < frames; ++f)
            for (GameObject* object : objects)
                for (Attribute a : attributes)
                    found += service.hasAttributeChanged(object, a);
        // The count goes to the volatile sink so the queries are not optimised away.
        sizeSink = found;
    }) / (frames * 2500.0);
    std::printf("notify (advanceFrame included): %.1f ns, hasAttributeChanged: %.1f ns\n", notifyNs,
                queryNs);
    ObjectManager::getSingleton().deleteAllObjects();
    // Both objects and notification state are cleared, so componentUpdate starts from fresh
    // singletons.
    NotificationService::destroySingleton();
}

void componentUpdate()
{
    createObjects(1000);
    // A frame event of 16 ms since the last frame.
    const Ogre::FrameEvent evt{0.0f, 0.016f};
    ComponentManager& manager = ComponentManager::getSingleton();
    const int frames = 100;
    const double ns = medianNs(7, [] {}, [&] {
        for (int f = 0; f < frames; ++f)
            manager.update(evt);
    }) / frames;
    std::printf("ComponentManager::update, 1000 objects x 5 components, nothing moved: %.1f us\n",
                ns / 1000.0);
    // The usual frame of a game: every object moves (its position is written
    // and notified) before the components read it.
    std::vector<GameObject*> moving;
    // Takes ids 0 to 999 to be the 1000 objects createObjects just made; an id with no object
    // would put a null into `moving`.
    for (int id = 0; id < 1000; ++id)
        moving.push_back(ObjectManager::getSingleton().findObject(id));
    NotificationService& service = NotificationService::getSingleton();
    const double movedNs = medianNs(7, [] {}, [&] {
        for (int f = 0; f < frames; ++f) {
            for (GameObject* object : moving)
                object->setAttribute(AttrPosition, Ogre::Vector3(float(f), 0.0f, 1.0f), true);
            manager.update(evt);
            // The frame is advanced only after the components have read, matching the order
            // described above.
            service.advanceFrame();
        }
    }) / frames;
    std::printf("ComponentManager::update, 1000 objects x 5 components, every object moved "
                "(writes and notifications included): %.1f us\n",
                movedNs / 1000.0);
    ObjectManager::getSingleton().deleteAllObjects();
}

void deleteAll()
{
    for (int count : {2000, 4000, 8000}) {
        // Object creation runs as setUp, outside the timing, so only deleteAllObjects is measured.
        // The median of 5 repetitions is the element at index 2.
        const double ns = medianNs(5, [count] { createObjects(count); },
                                   [] { ObjectManager::getSingleton().deleteAllObjects(); });
        // Divides by 1e6 to turn nanoseconds into milliseconds.
        std::printf("deleteAllObjects, %d objects x 5 components: %.2f ms\n", count, ns / 1e6);
    }
}

} // namespace

int main()
{
    installGameWiring();
    std::vector<GameComponent*> components;
    for (const std::string& name : ComponentNames)
        components.push_back(new BenchComponent(name));
    // The five bench components stand in the manager under the names createObjects registers
    // against.
    ComponentManager::createSingleton(components);

    // Each test deletes the objects it made, so the next test starts without them.
    typedReads();
    notifications();
    componentUpdate();
    deleteAll();

    ObjectManager::destroySingleton();
    ComponentManager::destroySingleton();
    NotificationService::destroySingleton();
    return 0;
}
