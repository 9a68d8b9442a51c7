// The game's mouse on a real window: it grabs the pointer, so a mouse
// pushed on and on keeps turning; with WH_MOUSE_GRAB=0 the pointer leaves
// the window at its edge and the turning stops there. Each test runs the
// window on an X display of its own, so its grab holds no other program's
// pointer.
#include "components/GameWindowInput.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/WindowedOgre.h"

#include <OISMouse.h>
#include <OgreRenderWindow.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

const int Width = 320, Height = 240;

class MouseGrabTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        display_ = startPrivateDisplay("1024x768x24", std::chrono::seconds(30));
        ASSERT_GT(display_, 0) << "Xvfb did not start";
        ASSERT_TRUE(WindowedOgre::displayTakesConnections(20));
    }
    void TearDown() override
    {
        if (display_ > 0) {
            kill(display_, SIGTERM);
            waitpid(display_, nullptr, 0);
        }
    }

    static void xdotool(const std::string& arguments)
    {
        ASSERT_EQ(std::system(("timeout 10 xdotool " + arguments).c_str()), 0) << arguments;
    }

    // The pointer set to the window's middle, then pushed to the right in
    // steps: the sideways movement the mouse reports in all.
    int pushRight(int steps, int step)
    {
        WindowedOgre ogre(Width, Height);
        GameWindowInput input(OIS::OISMouse, "MouseGrabTest");
        auto* mouse = static_cast<OIS::Mouse*>(input.device());
        EXPECT_NE(mouse, nullptr);
        if (!mouse)
            return 0;
        mouse->getMouseState().width = Width;
        mouse->getMouseState().height = Height;
        unsigned long window = 0;
        ogre.window()->getCustomAttribute("WINDOW", &window);
        xdotool("mousemove --window " + std::to_string(window) + " " + std::to_string(Width / 2) + " " +
                std::to_string(Height / 2));
        drain(*mouse);
        int moved = 0;
        for (int i = 0; i < steps; ++i) {
            xdotool("mousemove_relative -- " + std::to_string(step) + " 0");
            // What the step moved, once it arrived (a step beyond the edge
            // of a free pointer never does).
            for (int poll = 0; poll < 50; ++poll) {
                mouse->capture();
                const int rel = mouse->getMouseState().X.rel;
                moved += rel;
                if (rel != 0)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        // Movement that arrives late (a busy machine) still counts.
        return moved + settle(*mouse);
    }

    // The sideways movement that arrives until none has come for a second.
    static int settle(OIS::Mouse& mouse)
    {
        using Clock = std::chrono::steady_clock;
        int moved = 0;
        const auto end = Clock::now() + std::chrono::seconds(20);
        auto quietSince = Clock::now();
        while (Clock::now() - quietSince < std::chrono::seconds(1) && Clock::now() < end) {
            mouse.capture();
            const int rel = mouse.getMouseState().X.rel;
            moved += rel;
            if (rel != 0)
                quietSince = Clock::now();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return moved;
    }

    // Reads what is pending before the steps start.
    static void drain(OIS::Mouse& mouse)
    {
        for (int poll = 0; poll < 20; ++poll) {
            mouse.capture();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    pid_t display_ = -1;
};

} // namespace

TEST_F(MouseGrabTest, ByDefaultTheMouseTurnsOnPastTheWindowsEdge)
{
    unsetenv("WH_MOUSE_GRAB");
    EXPECT_TRUE(GameWindowInput::grabsPointer());
    // Thirty steps of 40 pixels: nearly four window widths.
    EXPECT_GT(pushRight(30, 40), 3 * Width);
}

TEST_F(MouseGrabTest, SwitchedOffThePointerStopsAtTheWindowsEdge)
{
    setenv("WH_MOUSE_GRAB", "0", 1);
    EXPECT_FALSE(GameWindowInput::grabsPointer());
    // From the middle to the right edge and no further.
    EXPECT_LE(pushRight(30, 40), Width / 2 + 40);
}
