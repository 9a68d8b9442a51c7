// Figures for the high-score component: the main thread's update while the
// worker hangs in a transfer, and the delay from posting a request to the
// worker starting it.
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "core/SettingsStore.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/HighScoreTestServer.h"
#include "world/HighScoreComponent.h"
#include "world/HighScoreServerAddress.h"
#include "world/ScoreManager.h"

#include <OgreFrameListener.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::HighScoreTestServer;

namespace {

using Clock = std::chrono::steady_clock;

// Sorts a copy and takes index floor(fraction * (n - 1)). With 20,000 values, 0.5 gives index
// 9999, 0.99 gives 19799 (19799.01 truncated), and 1.0 gives the last value, the worst. values
// must not be empty, since size() - 1 is unsigned.
double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(fraction * (values.size() - 1))];
}

// Only timeSinceLastFrame is set; the other fields stay zeroed.
Ogre::FrameEvent frameOf(float seconds)
{
    Ogre::FrameEvent evt{};
    evt.timeSinceLastFrame = seconds;
    return evt;
}

// Median and worst microseconds of one update while a submission hangs.
void updateDuringHungTransfer()
{
    HighScoreTestServer server;
    // The server never answers, so the submission below stays in flight for the whole measurement.
    server.setMode(HighScoreTestServer::Mode::NeverAnswer);
    setHighScoreServerAddress(server.address());
    auto component = std::make_unique<HighScoreComponent>();
    component->setRequest(1);
    component->registerObject(ObjectManager::getSingleton().createObject());
    // Submit, run one zero-length update, then wait until the server has received the request, so
    // every timed update runs while the transfer is pending rather than before it starts.
    component->submitNow();
    component->runUpdate(frameOf(0.0f));
    server.waitForRequests(1);

    std::vector<double> micros;
    for (int i = 0; i < 20000; ++i) {
        const auto start = Clock::now();
        component->runUpdate(frameOf(0.016f));
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::printf("update during a hung transfer: median %.3f us, 99th percentile %.3f us, worst %.3f us "
                "(%zu frames, goal < 100 us)\n",
                percentile(micros, 0.5), percentile(micros, 0.99), percentile(micros, 1.0), micros.size());
    // The component's destruction is timed too, since reset() runs its destructor while the
    // transfer is still unanswered.
    const auto stopStart = Clock::now();
    component.reset();
    std::printf("destruction during the hung transfer: %.1f ms\n",
                std::chrono::duration<double, std::milli>(Clock::now() - stopStart).count());
    ObjectManager::destroySingleton();
}

// Microseconds from posting a submission to the worker starting it.
void postToStartLatency()
{
    HighScoreTestServer server;
    setHighScoreServerAddress(server.address());
    auto component = std::make_unique<HighScoreComponent>();
    component->setRequest(1);
    GameObject* hero = ObjectManager::getSingleton().createObject();
    component->registerObject(hero);

    std::vector<double> micros;
    for (int i = 0; i < 300; ++i) {
        // Clearing the flag before each submission makes the wait below end only on this request's
        // result, not a previous one.
        hero->setAttribute(AttrLiveRankUpdated, false, false);
        component->submitNow();
        component->runUpdate(frameOf(0.0f));
        // Polls every 200 us, running an update each time, until the component sets the flag.
        while (!hero->getAttribute<bool>(AttrLiveRankUpdated)) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            component->runUpdate(frameOf(0.0f));
        }
        // The figure is the difference between the component's own post and start stamps, so the
        // 200 us polling step does not enter it.
        micros.push_back(std::chrono::duration<double, std::micro>(component->lastStartTime()
                                                                   - component->lastPostTime())
                             .count());
    }
    // The comparison assumes a uniformly random wait within a 1000 ms period, which averages half
    // the period.
    std::printf("post to start: median %.1f us, 99th percentile %.1f us, worst %.1f us (%zu requests; "
                "a 1000 ms poll would average ~500000 us)\n",
                percentile(micros, 0.5), percentile(micros, 0.99), percentile(micros, 1.0), micros.size());
    component.reset();
    ObjectManager::destroySingleton();
}

} // namespace

int main()
{
    Testing::HeadlessOgre ogre;
    // PlayerName is set once, before both measurements.
    SettingsStore::getSingleton().setValue("PlayerName", "Bench");
    updateDuringHungTransfer();
    postToStartLatency();
    ScoreManager::destroySingleton();
    return 0;
}
