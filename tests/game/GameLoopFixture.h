#pragma once
// A whole game on a real window, driven frame by frame with a hand-set clock.
#include "game/GameLoop.h"
#include "tests/platform/TestFiles.h"
#include "tests/support/WindowedOgre.h"

#include <OgreFrameListener.h>

#include <cstdint>
#include <string>

namespace Wyrmhollow::Testing {

class GameLoopFixture
{
public:
    // Settings "ScreenWidth" and "ScreenHeight" as given, "PlayerName"
    // "Alice", saved in a folder of the test's own; then GameLoop::init. The
    // program log is recorded unless it is left to the game loop, which then
    // writes it to "Wyrmhollow.log" in that folder.
    explicit GameLoopFixture(int width = 1280, int height = 720,
                             TestLogs::ProgramLog programLog = TestLogs::ProgramLog::Captured);
    ~GameLoopFixture();

    GameLoop& loop() { return *loop_; }
    WindowedOgre& ogre() { return ogre_; }
    LogCapture& gameLog() { return ogre_.gameLog(); }
    const TempFolder& folder() const { return folder_; }

    // One frame start with the clock at the current time; its result.
    bool frame();
    void setTime(std::uint64_t ms) { now_ = ms; }
    std::uint64_t time() const { return now_; }
    // The time since the last frame that every following frame reports.
    void setFrameSeconds(float seconds);
    // Runs Lua code in the current script host (e.g. to redefine a hook).
    void runLua(const std::string& code);
    // Menu -> name input -> loading -> ready -> running, with the name given.
    void playUntilRunning(const std::string& name = "Alice");

    // The lines of the program log that report an error, one per line.
    std::string errorLines();

    std::string text(const std::string& name);
    bool textVisible(const std::string& name);
    bool pictureVisible(const std::string& name);

private:
    TempFolder folder_{"wh-gameloop"};
    std::string previousFolder_;
    WindowedOgre ogre_;
    GameLoop* loop_ = nullptr;
    std::uint64_t now_ = 0;
    Ogre::FrameEvent event_{};
};

} // namespace Wyrmhollow::Testing
