#pragma once
#include "tests/support/TestLogs.h"

#include <memory>
#include <string>

namespace Ogre {
class Camera;
class RenderWindow;
class Root;
class SceneManager;
class Viewport;
} // namespace Ogre

namespace Wyrmhollow::Testing {

// Ogre with the "OpenGL Rendering Subsystem" and a real window, for tests that
// render. Needs an X display with a 24-bit screen (the test command runs the
// tests under Xvfb). Also creates the program log "Wyrmhollow.log" (no file)
// and records what is written to it, unless the program log is left to the
// game loop (which then writes it to its file as the game does).
class WindowedOgre
{
public:
    explicit WindowedOgre(int width = 1024, int height = 768,
                          TestLogs::ProgramLog programLog = TestLogs::ProgramLog::Captured);
    ~WindowedOgre();

    // Whether the display of DISPLAY takes a connection within the time: a
    // display shared by many starting test programs, or one just started,
    // has refused one now and then.
    static bool displayTakesConnections(int seconds);

    Ogre::Root* root() const { return root_; }
    Ogre::RenderWindow* window() const { return window_; }
    // An octree scene manager "SceneManager" with a camera and a viewport
    // covering the window, created on first use.
    Ogre::SceneManager* sceneManager();
    Ogre::Camera* camera();
    Ogre::Viewport* viewport();
    LogCapture& gameLog() { return logs_.gameLog(); }

    // Adds a folder or Zip archive to a resource group (created in the global
    // pool when new) and initialises that group.
    void addResourceLocation(const std::string& location, const std::string& type,
                             const std::string& group = "Kestrun");
    // Adds the built "Core.dll" to "Kestrun" and initialises it.
    void addCoreMedia();

    // Renders one frame and returns the pixel at (x, y) of the window as 0xRRGGBB.
    void renderFrame();
    unsigned pixel(int x, int y);
    void saveScreenshot(const std::string& file);

private:
    TestLogs logs_;
    Ogre::Root* root_ = nullptr;
    Ogre::RenderWindow* window_ = nullptr;
    Ogre::SceneManager* sceneManager_ = nullptr;
    Ogre::Camera* camera_ = nullptr;
    Ogre::Viewport* viewport_ = nullptr;
};

} // namespace Wyrmhollow::Testing
