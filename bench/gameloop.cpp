// Game loop figures under Xvfb: init (start to the first menu frame), a full
// restart, and one frameStarted in the main menu and in a level. Prints
// medians of repeated runs.
#include "core/SettingsStore.h"
#include "game/GameLoop.h"
#include "game/GameWiring.h"
#include "gui/GUIManager.h"
#include "tests/support/MenuToLevel.h"
#include "tests/support/WindowedOgre.h"
#include "world/GameStates.h"

#include <OgreFrameListener.h>
#include <OgreRoot.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::playFromMenuToLevel;
using Clock = std::chrono::steady_clock;

namespace {

// Times each call of work in milliseconds on the steady clock, sorts the times and returns the one
// at index size/2. For 9 runs that is index 4, the true middle; for 200 it is index 100, the upper
// of the two middle values rather than their mean. runs must be at least 1, or times[0] is read
// from an empty vector.
double medianMs(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main()
{
    installGameWiring();
    // The clock starts after installGameWiring, so the first-frame figure covers window creation,
    // media, settings, loop init and one rendered frame, but not the wiring.
    const auto processStart = Clock::now();
    Testing::WindowedOgre ogre(1280, 720);
    ogre.addCoreMedia();
    SettingsStore& settings = SettingsStore::getSingleton();
    settings.load("settings.xml");
    GameLoop& loop = GameLoop::getSingleton();
    loop.init();
    loop.beginRunning();
    // The figure ends only once a menu frame has actually been rendered, not when init returns.
    ogre.root()->renderOneFrame();
    const double firstMenuFrame =
        std::chrono::duration<double, std::milli>(Clock::now() - processStart).count();
    // One fixed 16 ms event is reused by every measured call, so each frame advances the same
    // simulated time.
    Ogre::FrameEvent event{};
    event.timeSinceLastFrame = event.timeSinceLastEvent = 0.016f;

    // Measured first, while the loop is still in the main menu that beginRunning led to.
    const double menuFrame = medianMs(200, [&] { loop.frameStarted(event); });
    // Each run asks for GAMESTATE_DESTROY and then drives one frameStarted, so the time covers the
    // frame that acts on that state.
    const double restart = medianMs(9, [&] {
        loop.setNextState(GAMESTATE_DESTROY);
        loop.frameStarted(event);
    });

    // The callback lets playFromMenuToLevel advance frames with the same event; the level frames
    // are timed only after it returns.
    playFromMenuToLevel(loop, loop.getPlayerNameInput(), [&] { loop.frameStarted(event); });
    const double levelFrame = medianMs(200, [&] { loop.frameStarted(event); });

    std::printf("start to the first rendered menu frame (fixture, not the program): %.1f ms\n",
                firstMenuFrame);
    std::printf("restart (GAMESTATE_DESTROY frame), median of 9: %.1f ms\n", restart);
    std::printf("frameStarted in the main menu, median of 200: %.3f ms\n", menuFrame);
    std::printf("frameStarted in a level (state %d), median of 200: %.3f ms\n",
                loop.getCurrentState(), levelFrame);
    // GameLoop is destroyed before GUIManager.
    GameLoop::destroySingleton();
    GUIManager::destroySingleton();
    return 0;
}
